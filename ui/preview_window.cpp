/*
 * Shows a sample before and after the filter chain, as text and as hex. Picking a source, typing,
 * a clipboard change or the timer calls the PreviewModel, and its results come back through the
 * callback given to setShown(). showResult() then fills the text panes, and showBytes() the hex
 * panes if their tab is in front. The timer is started by a show event and stopped by a hide
 * event, which also saves the window's place and source. showRows() remembers what a pane holds
 * and leaves it alone if nothing would change.
 */
#include "ui/preview_window.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include "app/preview_render.h"
#include "ui/design_scale.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {
namespace {

// A button's index here is cast straight to PreviewSource, so captions, hints and the enum's
// values must keep the same order.
constexpr const char* kSourceCaptions[] = {"&Selected file", "&First file of a run", "&Clipboard",
                                           "&Typed text"};
constexpr const char* kSourceHints[] = {
    "The first 256 KiB of the file selected in the file list",
    "The first 256 KiB of the first file Go would convert",
    "The text on the clipboard",
    "A text typed or pasted here",
};

// Without wrapping, a row of the result takes one line on screen, so equal scroll positions in two
// panes show the same row. With undo off, no history builds up as texts are replaced.
QPlainTextEdit* pane(QWidget* parent) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    edit->setUndoRedoEnabled(false);
    return edit;
}

// Two panes under their titles, side by side or one above the other,
// scrolling together.
QSplitter* panePair(QWidget* parent, Qt::Orientation orientation, QPlainTextEdit*& left,
                    QPlainTextEdit*& right) {
    auto* splitter = new QSplitter(orientation, parent);
    // The pairs hold the addresses of the caller's pointers, so the loop sets the window's own
    // members, and the scroll bar wiring below finds both panes made.
    for (auto [title, edit] : {std::pair{"Before", &left}, {"After", &right}}) {
        auto* box = new QGroupBox(QString::fromUtf8(title), splitter);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(2, 2, 2, 2);
        *edit = pane(box);
        layout->addWidget(*edit);
        splitter->addWidget(box);
    }
    for (Qt::Orientation direction : {Qt::Vertical, Qt::Horizontal}) {
        const auto bar = [direction](QPlainTextEdit* edit) {
            return direction == Qt::Vertical ? edit->verticalScrollBar()
                                             : edit->horizontalScrollBar();
        };
        QScrollBar* a = bar(left);
        QScrollBar* b = bar(right);
        // Setting the same value again emits nothing, so the pair settles.
        QObject::connect(a, &QScrollBar::valueChanged, b, [b](int value) { b->setValue(value); });
        QObject::connect(b, &QScrollBar::valueChanged, a, [a](int value) { a->setValue(value); });
    }
    return splitter;
}

}  // namespace

// Puts text into a pane and colours its changed rows: changed[n] belongs to line n, so {false,
// true, false} marks the second line. An empty vector marks nothing, and the loop ends at the
// shorter of the two.
void PreviewWindow::showRows(QPlainTextEdit* edit, const QString& text,
                             const std::vector<bool>& changed) {
    // Most edits leave the Before side as it was: setting a document of
    // 256 KiB again costs more than the whole chain's run.
    Shown& shown = shown_[edit];
    // On a pane's first use the map creates its entry, and valid keeps an empty text from passing
    // as already shown.
    if (shown.valid && shown.text == text && shown.changed == changed) return;
    shown = Shown{true, text, changed};
    // setPlainText() goes back to the top, so the position is put back at the end; the scroll bar
    // limits it if the new text is shorter.
    const int scrolled = edit->verticalScrollBar()->value();
    edit->setPlainText(text);
    QTextDocument* document = edit->document();
    QTextCursor cursor(document);
    // The edit block joins the format changes into one, so the document is not laid out again for
    // each marked row.
    cursor.beginEditBlock();
    QTextBlockFormat marked;
    marked.setBackground(QColor(255, 236, 179));
    QTextBlock block = document->firstBlock();
    for (std::size_t row = 0; row < changed.size() && block.isValid();
         ++row, block = block.next()) {
        if (!changed[row]) continue;
        cursor.setPosition(block.position());
        cursor.setBlockFormat(marked);
    }
    cursor.endEditBlock();
    edit->verticalScrollBar()->setValue(scrolled);
}

PreviewWindow::PreviewWindow(MainWindowModel& model, RunWindow& windowThread, SettingsStore store,
                             QWidget* parent)
    : QWidget(parent, Qt::Window),
      model_(model),
      store_(std::move(store)),
      preview_(std::make_unique<PreviewModel>(model, windowThread)) {
    setWindowTitle(QStringLiteral("Sieveworks: Preview"));
    const DesignScale scale(fontMetrics());

    auto* sources = new QGroupBox(QStringLiteral(" Sample "), this);
    auto* sourceLayout = new QHBoxLayout(sources);
    for (std::size_t n = 0; n < sourceButtons.size(); ++n) {
        sourceButtons[n] = new QRadioButton(toQt(kSourceCaptions[n]), sources);
        sourceButtons[n]->setStatusTip(toQt(kSourceHints[n]));
        sourceLayout->addWidget(sourceButtons[n]);
        // clicked is raised by the user and not by setChecked(), so checking the saved source
        // further down does not start the model. typedText is made later, but the lambda reads it
        // through this when it runs.
        connect(sourceButtons[n], &QRadioButton::clicked, this, [this, n] {
            typedText->setVisible(n == static_cast<std::size_t>(PreviewSource::typedText));
            preview_->setSource(static_cast<PreviewSource>(n));
        });
    }
    sourceLayout->addStretch(1);

    typedText = new QPlainTextEdit(this);
    typedText->setStatusTip(toQt(kSourceHints[3]));
    typedText->setMaximumHeight(scale.height(80));
    connect(typedText, &QPlainTextEdit::textChanged, this, [this] {
        // The text becomes bytes in the encoding that is set at the moment of typing, so the chain
        // gets it as it would stand in a file of that encoding.
        preview_->setTypedText(textFromQt(typedText->toPlainText(), model_.options.textEncoding));
    });

    notice = new QLabel(this);
    notice->setTextFormat(Qt::PlainText);
    // A label's least width is otherwise that of its text, so a long message would force the
    // window wider.
    notice->setMinimumWidth(1);

    views = new QTabWidget(this);
    views->addTab(panePair(views, Qt::Horizontal, before, after), QStringLiteral("Text"));
    // A hex line is as wide as a pane of the Text view: one above the other.
    views->addTab(panePair(views, Qt::Vertical, beforeBytes, afterBytes), QStringLiteral("Bytes"));
    connect(views, &QTabWidget::currentChanged, this, [this] { showBytes(); });

    summary = new QLabel(this);
    summary->setTextFormat(Qt::PlainText);
    summary->setMinimumWidth(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sources);
    layout->addWidget(typedText);
    layout->addWidget(notice);
    layout->addWidget(views, 1);
    layout->addWidget(summary);

    const PreviewSettings settings = readPreviewSettings(store_);
    const auto source = static_cast<std::size_t>(settings.source);
    // The button and the text box are only made to look right here; the model hears of the source
    // in the last line of the constructor.
    sourceButtons[source]->setChecked(true);
    typedText->setVisible(settings.source == PreviewSource::typedText);
    // A default size, no smaller than the layout needs; a saved place replaces it.
    resize(QSize(scale.width(640), scale.height(420)).expandedTo(minimumSizeHint()));
    if (settings.place) {
        const PreviewPlace& place = *settings.place;
        move(place.left, place.top);
        resize(place.width, place.height);
    }

    // Set before setSource() below, so that the first result already finds its receiver and the
    // widgets it goes to.
    preview_->setShown([this](const PreviewResult& result) { showResult(result); });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { preview_->clipboardChanged(); });
    // Only the interval is set here. showEvent() starts the timer, so a window that is not shown
    // does not poll.
    refreshTimer_.setInterval(kRefreshInterval);
    connect(&refreshTimer_, &QTimer::timeout, this, [this] { preview_->refresh(); });
    preview_->setSource(settings.source);
}

PreviewWindow::~PreviewWindow() {
    // A hidden window has saved its settings in hideEvent(). One destroyed while visible must do
    // it here: when QWidget's destructor hides it, this class's hideEvent() can no longer be
    // reached.
    if (isVisible()) saveSettings();
    // The model's worker goes before the widgets its results are shown in.
    preview_.reset();
}

bool PreviewWindow::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        // Qt passes a status tip up from a control no further than its window, so this window
        // hands it to the model itself for the main window's status bar.
        model_.ShowHint(fromQt(static_cast<QStatusTipEvent*>(event)->tip()));
        return true;
    }
    return QWidget::event(event);
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With the timer stopped, changes made while the window was hidden went unnoticed, so the
    // sample is reloaded before polling starts again.
    preview_->reload();
    refreshTimer_.start();
}

void PreviewWindow::hideEvent(QHideEvent* event) {
    refreshTimer_.stop();
    saveSettings();
    QWidget::hideEvent(event);
}

void PreviewWindow::saveSettings() {
    PreviewSettings settings;
    const QRect frame = geometry();
    settings.place = PreviewPlace{frame.x(), frame.y(), frame.width(), frame.height()};
    // The source comes from the model, not from the buttons, so what is saved is what the preview
    // really uses.
    settings.source = preview_->source();
    savePreviewSettings(store_, settings);
}

void PreviewWindow::showResult(const PreviewResult& result) {
    notice->setText(toQt(result.notice()));
    summary->setText(toQt(result.summary()));
    QString beforeText;
    QString afterText;
    std::vector<bool> changed;
    changed.reserve(result.rows.size());
    // One line is added per row on both sides, which keeps line n of either text beside
    // changed[n]. This holds as long as a row's own text has no line break.
    for (const PreviewRow& row : result.rows) {
        beforeText += toQt(row.before);
        beforeText += QChar('\n');
        afterText += toQt(row.after);
        afterText += QChar('\n');
        changed.push_back(row.changed);
    }
    // Rows "a" and "b" give "a\nb\n"; without the last break the pane shows two lines and no empty
    // third. With no rows there is nothing to chop.
    if (!beforeText.isEmpty()) beforeText.chop(1);
    if (!afterText.isEmpty()) afterText.chop(1);
    switch (result.state) {
        // The panes keep the earlier result while a new one is on its way; just the notice and the
        // summary have changed by now.
        case PreviewState::waiting:
            break;
        case PreviewState::sampleRefused:
            showRows(before, toQt(result.message), {});
            showRows(after, QString(), {});
            break;
        // The sample was read, so it stays on view, and the message takes the place of the output.
        // With no output to compare, no row is marked.
        case PreviewState::chainFailed:
            showRows(before, beforeText, {});
            showRows(after, toQt(result.message), {});
            break;
        case PreviewState::shown:
            showRows(before, beforeText, changed);
            showRows(after, afterText, changed);
            break;
    }
    // A new result makes the hex text out of date. It is made again at once if its tab is in
    // front, else when the user turns to it.
    bytesShown_ = false;
    showBytes();
}

// Called for a new result and for a change of tab. Index 1 is the Bytes tab, the second one added
// in the constructor, so the order of the tabs matters here.
void PreviewWindow::showBytes() {
    // The hex of 256 KiB is a few megabytes of text: made only when looked at.
    if (bytesShown_ || views->currentIndex() != 1) return;
    bytesShown_ = true;
    // Taken from the model because a change of tab brings no result with it.
    const PreviewResult& result = preview_->result();
    const auto hex = [](std::string_view bytes) {
        QString text = toQt(hexDump(bytes));
        if (text.endsWith('\n')) text.chop(1);  // no empty row after the last
        return text;
    };
    showRows(
        beforeBytes,
        result.state == PreviewState::sampleRefused ? toQt(result.message) : hex(result.before),
        {});
    showRows(afterBytes,
             result.state == PreviewState::chainFailed ? toQt(result.message) : hex(result.after),
             {});
}

}  // namespace sieveworks::ui
