/*
 * Builds the panels' controls, puts them into layouts and gives the fixed ones their captions and
 * hints. Small helpers make the labels, check boxes and fields, so that every panel sets hints and
 * buddies the same way. Controls whose wording depends on the entry start with empty texts, which
 * EditorArea fills later. Minimum widths come from design pixels passed through DesignScale, read
 * once from the panel's font at construction. The widgets are children of their panel or of a
 * group in it, so Qt deletes them with it.
 */
#include "ui/entry_panels.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/design_scale.h"
#include "ui/panel_texts.h"
#include "ui/qt_text.h"

namespace sieveworks::ui {

namespace {

QLabel* captionFor(QWidget* parent, std::string_view caption, QWidget* buddy) {
    auto* label = new QLabel(toQt(caption), parent);
    // The buddy receives the focus when the caption's "&" mnemonic is pressed, so the control has
    // to be made before its caption.
    label->setBuddy(buddy);
    return label;
}

QCheckBox* checkBox(QWidget* parent, const ControlText& text) {
    auto* box = new QCheckBox(toQt(text.caption), parent);
    box->setStatusTip(toQt(text.hint));
    return box;
}

QLabel* lengthValue(QWidget* parent) {
    // Starts at the length of an empty text, which is what the box beside it holds at first.
    auto* label = new QLabel(QStringLiteral("0"), parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Room for "255" however the length changes, so the boxes never jump.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("0000")));
    return label;
}

EntryTextBox* makeTextBox(QWidget* parent, std::string_view hint) {
    auto* box = new EntryTextBox(parent);
    box->setStatusTip(toQt(hint));
    return box;
}

NumberField* makeNumberField(QWidget* parent, NumberBox kind, std::string_view hint) {
    auto* field = new NumberField(kind, parent);
    field->setHint(toQt(hint));
    return field;
}

}  // namespace

QString generalPanelText() {
    QString text;
    for (const std::string_view line : kGeneralPanelLines) {
        // An empty line becomes two breaks, the others are joined as they are: "One ", "two.", ""
        // and "Three" give "One two.", a blank line and "Three".
        text += line.empty() ? QStringLiteral("\n\n") : toQt(line);
    }
    // Drops the breaks that empty lines at the start or end would leave, and a trailing space of
    // the last line.
    return text.trimmed();
}

PanelMemo::PanelMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    setAcceptDrops(false);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

// Set as plain text, so characters such as "<" show as written and are not taken for markup.
void PanelMemo::setMemoText(std::string_view text) { setPlainText(messageToQt(text)); }

GeneralPanel::GeneralPanel(QWidget* parent) : QWidget(parent) {
    Memo1 = new PanelMemo(this);
    Memo1->setPlainText(generalPanelText());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Memo1);
}

DescriptionPanel::DescriptionPanel(QWidget* parent) : QWidget(parent) {
    filterDescription = new PanelMemo(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(filterDescription);
}

NumberPanel::NumberPanel(QWidget* parent) : QWidget(parent) {
    const DesignScale scale(fontMetrics());
    numberField = makeNumberField(this, NumberBox::numberField, "");
    // 57 design pixels, scaled: with characters 9 pixels wide on average the factor is 9 / 6 =
    // 1.5, and 85.5 rounds to 86. A smaller font keeps 57.
    numberField->setMinimumWidth(scale.width(57));
    numberLabel = captionFor(this, "", numberField);
    numberPanelDescription = new PanelMemo(this);
    auto* row = new QHBoxLayout;
    row->addWidget(numberLabel);
    row->addWidget(numberField);
    // The stretch takes the spare width, so the field stays next to its caption.
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    // Only the memo has a stretch factor, so it gets the height that the row above leaves.
    layout->addWidget(numberPanelDescription, 1);
}

StringPanel::StringPanel(QWidget* parent) : QWidget(parent) {
    stringField = makeTextBox(this, "");
    stringLabel = captionFor(this, "", stringField);
    stringPanelDescription = new PanelMemo(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stringLabel);
    layout->addWidget(stringField);
    layout->addWidget(stringPanelDescription, 1);
}

LineNumberPanel::LineNumberPanel(QWidget* parent) : QWidget(parent) {
    const DesignScale scale(fontMetrics());
    firstLineNumber = makeNumberField(this, NumberBox::firstLineNumber, kFirstLineNumber.hint);
    lineNumberIncrement =
        makeNumberField(this, NumberBox::lineNumberIncrement, kLineNumberIncrement.hint);
    for (NumberField* field : {firstLineNumber, lineNumberIncrement}) {
        field->setMinimumWidth(scale.width(73));
    }
    Label2 = captionFor(this, kFirstLineNumber.caption, firstLineNumber);
    Label3 = captionFor(this, kLineNumberIncrement.caption, lineNumberIncrement);
    auto* grid = new QGridLayout;
    grid->addWidget(Label2, 0, 0);
    grid->addWidget(firstLineNumber, 0, 1);
    grid->addWidget(Label3, 1, 0);
    grid->addWidget(lineNumberIncrement, 1, 1);
    // Column 2 holds no widget; it takes the spare width and keeps captions and fields together at
    // the left.
    grid->setColumnStretch(2, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch(1);
}

SearchPanel::SearchPanel(QWidget* parent) : QWidget(parent) {
    // Qt's default Tab order is the order of creation, so making both boxes before the check boxes
    // lets Tab run from search to replacement and then to the flags.
    searchString = makeTextBox(this, kSearchString.hint);
    replaceString = makeTextBox(this, kReplaceString.hint);
    searchStringLabel = captionFor(this, kSearchString.caption, searchString);
    replaceStringLabel = captionFor(this, kReplaceString.caption, replaceString);
    // The length captions have no buddy, since they name a value that cannot be edited.
    lengthLabel = new QLabel(toQt(kLengthCaption), this);
    Label1 = new QLabel(toQt(kLengthCaption), this);
    searchStringLength = lengthValue(this);
    replaceStringLength = lengthValue(this);
    caseSensitiveMatch = checkBox(this, kCaseSensitiveMatch);
    wholeWord = checkBox(this, kWholeWord);

    mismatchWarning = new QLabel(this);
    mismatchWarning->setTextFormat(Qt::PlainText);
    mismatchWarning->setAlignment(Qt::AlignCenter);
    // Two lines where the panel is narrow, never a clipped line.
    mismatchWarning->setWordWrap(true);
    // palette() gives a read-only reference, so a copy is changed and set back. WindowText is the
    // role a label draws its text with.
    QPalette red = mismatchWarning->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    mismatchWarning->setPalette(red);
    // The warning's room is kept while it is empty, so the panel does not
    // move when it comes and goes.
    mismatchWarning->setMinimumHeight(mismatchWarning->fontMetrics().lineSpacing() * 2);

    auto* grid = new QGridLayout;
    // Captions span all three columns, while the rows below them split into box, length caption
    // and length.
    grid->addWidget(searchStringLabel, 0, 0, 1, 3);
    grid->addWidget(searchString, 1, 0);
    grid->addWidget(lengthLabel, 1, 1);
    grid->addWidget(searchStringLength, 1, 2);
    grid->addWidget(replaceStringLabel, 2, 0, 1, 3);
    grid->addWidget(replaceString, 3, 0);
    grid->addWidget(Label1, 3, 1);
    grid->addWidget(replaceStringLength, 3, 2);
    // Only the text boxes grow with the panel; the length columns keep the width they need.
    grid->setColumnStretch(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(caseSensitiveMatch);
    layout->addWidget(wholeWord);
    layout->addWidget(mismatchWarning);
    layout->addStretch(1);
}

EOLPanel::EOLPanel(QWidget* parent) : QWidget(parent) {
    const DesignScale scale(fontMetrics());
    convertFrom = new ChoiceGroup(kConvertFrom.caption, kConvertFromItems, kConvertFrom.hint, this);
    // The field's parent is the group and not the panel, because addBeside places it on an item's
    // line inside that group. The group must therefore exist first.
    fixedLineLength =
        makeNumberField(convertFrom, NumberBox::fixedLineLength, kFixedLineLengthHint);
    fixedLineLength->setMinimumWidth(scale.width(57));
    convertFrom->addBeside(kFixedLengthItem, fixedLineLength);
    convertTo = new ChoiceGroup(kConvertTo.caption, kConvertToItems, kConvertTo.hint, this);
    removeExtraneous = checkBox(this, kRemoveExtraneous);

    auto* output = new QVBoxLayout;
    output->addWidget(convertTo);
    output->addWidget(removeExtraneous);
    output->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    // The two sides share the width 3 to 2: of 500 pixels the input side gets 300 and the output
    // side 200, as far as their minimum sizes allow.
    layout->addWidget(convertFrom, 3);
    layout->addLayout(output, 2);
}

}  // namespace sieveworks::ui
