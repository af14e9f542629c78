/*
 * Builds the controls and layouts of the three pages and translates between the options page and
 * FileOptions. The filter and file pages only create and arrange widgets, which Qt's parent links
 * own. The options page works in both directions: showOptions() puts values into the controls with
 * signals blocked, shown() reads them back, and changed() goes out when the user picks something,
 * so showing the model's options does not come back as an edit. A radio button's id is its index
 * in the array of choices, and both directions depend on that.
 */
#include "ui/pages.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/text_encoding.h"
#include "ui/design_scale.h"
#include "ui/qt_text.h"
#include "ui/window_texts.h"

namespace sieveworks::ui {

namespace {

// Returns the widget with its own type rather than as QWidget*, so that creation, hint and
// assignment to a typed member fit in one expression.
template <typename Widget>
Widget* withHint(Widget* widget, std::string_view hint) {
    widget->setStatusTip(toQt(hint));
    return widget;
}

QPushButton* button(QWidget* parent, const ControlText& text) {
    auto* pushButton = withHint(new QPushButton(toQt(text.caption), parent), text.hint);
    // Enter on a focused button clicks it; elsewhere Enter is the window's.
    pushButton->setAutoDefault(true);
    return pushButton;
}

}  // namespace

FiltersPage::FiltersPage(QWidget* parent) : QWidget(parent) {
    const DesignScale scale(fontMetrics());
    listBox = new FilterListBox(this);
    // This is a floor for the list's width. The 197 and 526 - 197 = 329 further down are stretch
    // factors, not widths: list and editor share the room at about 3 to 5.
    listBox->setMinimumWidth(scale.width(197));
    editorArea = new EditorArea(this);
    // An alias for a control inside the editor area, not a new one, so it is valid no longer than
    // that panel.
    generalPanel = editorArea->pnOtherPanel->Memo1;
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(listBox, 197);
    layout->addWidget(editorArea, 526 - 197);
}

FilesPageWidget::FilesPageWidget(QWidget* parent) : QWidget(parent) {
    const DesignScale scale(fontMetrics());
    newFile = withHint(new QLineEdit(this), kNewFileHint);
    // A line edit would otherwise take a drop itself as text; refusing it lets the drop pass on to
    // the widgets around it.
    newFile->setAcceptDrops(false);
    fileList = withHint(new FileListBox(this), kFileListHint);
    addButton = button(this, kAddButton);
    browseButton = button(this, kBrowseButton);
    viewButton = button(this, kViewButton);
    for (QPushButton* pushButton : {addButton, browseButton, viewButton}) {
        pushButton->setMinimumWidth(scale.width(65));
    }

    // These buttons show just a picture, so the caption is given as the accessible name. The icon
    // takes two thirds of the side in integer arithmetic: a side of 21 gives 21 * 2 / 3 = 14.
    const auto pictureButton = [&](const ControlText& text, QStyle::StandardPixmap picture) {
        auto* toolButton = withHint(new QToolButton(this), text.hint);
        toolButton->setIcon(style()->standardIcon(picture, nullptr, toolButton));
        toolButton->setAccessibleName(toQt(text.caption));
        const int side = scale.height(21);
        toolButton->setMinimumSize(side, side);
        toolButton->setIconSize(QSize(side * 2 / 3, side * 2 / 3));
        return toolButton;
    };
    loadFromFileButton = pictureButton(kLoadListButton, QStyle::SP_DialogOpenButton);
    saveToFileButton = pictureButton(kSaveListButton, QStyle::SP_DialogSaveButton);

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(loadFromFileButton);
    pictures->addWidget(saveToFileButton);
    pictures->addStretch();
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(addButton);
    buttons->addWidget(browseButton);
    buttons->addWidget(viewButton);
    buttons->addLayout(pictures);
    buttons->addStretch();
    auto* listAndButtons = new QHBoxLayout;
    // The stretch of 1 gives surplus width to the list, while the button column keeps the width it
    // asks for.
    listAndButtons->addWidget(fileList, 1);
    listAndButtons->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(newFile);
    layout->addLayout(listAndButtons, 1);
}

OptionsPage::OptionsPage(QWidget* parent) : QWidget(parent) {
    const auto checkBox = [this](const ControlText& text) {
        auto* box = withHint(new QCheckBox(toQt(text.caption), this), text.hint);
        // toggled is raised by setChecked() as well as by a click, which is why showOptions() has
        // to block signals.
        connect(box, &QCheckBox::toggled, this, &OptionsPage::changed);
        return box;
    };
    testMode = checkBox(kTestModeBox);
    promptEachFile = checkBox(kPromptEachFileBox);
    retainDateTime = checkBox(kRetainDateBox);
    recurseSubs = checkBox(kRecursionBox);

    skipBinary =
        withHint(new QGroupBox(toQt(kSkipBinaryGroup.caption), this), kSkipBinaryGroup.hint);
    skipBinaryGroup = new QButtonGroup(this);
    auto* choices = new QVBoxLayout(skipBinary);
    for (std::size_t index = 0; index < kSkipBinaryChoices.size(); ++index) {
        skipBinaryChoices[index] = withHint(
            new QRadioButton(toQt(kSkipBinaryChoices[index]), skipBinary), kSkipBinaryGroup.hint);
        // The index becomes the button's id, which shown() gets back from checkedId() and stores
        // as skipBinary.
        skipBinaryGroup->addButton(skipBinaryChoices[index], static_cast<int>(index));
        choices->addWidget(skipBinaryChoices[index]);
    }
    choices->addStretch();
    // Moving from one choice to another toggles two buttons, one off and one on. Reporting just
    // the one that goes on gives a single changed() for the move.
    connect(skipBinaryGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) emit changed();
    });

    textEncoding =
        withHint(new QGroupBox(toQt(kTextEncodingGroup.caption), this), kTextEncodingGroup.hint);
    textEncodingGroup = new QButtonGroup(this);
    auto* encodings = new QVBoxLayout(textEncoding);
    for (std::size_t index = 0; index < kTextEncodingChoices.size(); ++index) {
        textEncodingChoices[index] = withHint(
            new QRadioButton(toQt(textEncodingName(kTextEncodingChoices[index])), textEncoding),
            kTextEncodingGroup.hint);
        textEncodingGroup->addButton(textEncodingChoices[index], static_cast<int>(index));
        encodings->addWidget(textEncodingChoices[index]);
    }
    // An encoding is always chosen; the store may only pick another.
    textEncodingChoices[0]->setChecked(true);
    // Connected after the first choice is checked, so that this initial check reports nothing.
    connect(textEncodingGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) emit changed();
    });

    auto* boxes = new QVBoxLayout;
    for (QCheckBox* box : {testMode, promptEachFile, retainDateTime, recurseSubs}) {
        boxes->addWidget(box);
    }
    boxes->addStretch();
    auto* groups = new QVBoxLayout;
    groups->addWidget(skipBinary, 1);
    groups->addWidget(textEncoding);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(boxes, 1);
    layout->addLayout(groups);
}

void OptionsPage::showOptions(const FileOptions& options) {
    // This blocker alone keeps changed() from going out. The ones on the groups and buttons also
    // silence their own signals for anyone else connected to them. Each ends with its scope.
    const QSignalBlocker blockThis(this);
    const QSignalBlocker blockGroup(skipBinaryGroup);
    for (auto [box, value] : {std::pair{testMode, options.testMode},
                              {promptEachFile, options.promptEachFile},
                              {retainDateTime, options.retainDate},
                              {recurseSubs, options.recursion}}) {
        const QSignalBlocker blockBox(box);
        box->setChecked(value);
    }
    // An exclusive group cannot show "nothing chosen" on its own.
    skipBinaryGroup->setExclusive(false);
    // With exclusivity off, the buttons can be set one by one. A skipBinary of 1 checks the middle
    // of the three; -1 matches no index and clears them all, which an exclusive group would
    // refuse, as it does not let its checked button be unchecked.
    for (std::size_t index = 0; index < skipBinaryChoices.size(); ++index) {
        const QSignalBlocker blockChoice(skipBinaryChoices[index]);
        skipBinaryChoices[index]->setChecked(static_cast<int>(index) == options.skipBinary);
    }
    // Must be back on before returning, or the user could check several choices at once.
    skipBinaryGroup->setExclusive(true);
    const QSignalBlocker blockEncodings(textEncodingGroup);
    // This group stays exclusive. With choice 0 checked and choice 1 wanted, clearing 0 is
    // ignored, and checking 1 then clears it. A value that matches no choice therefore leaves the
    // old one checked.
    for (std::size_t index = 0; index < textEncodingChoices.size(); ++index) {
        const QSignalBlocker blockChoice(textEncodingChoices[index]);
        textEncodingChoices[index]->setChecked(kTextEncodingChoices[index] == options.textEncoding);
    }
}

FileOptions OptionsPage::shown() const {
    FileOptions options;
    options.testMode = testMode->isChecked();
    options.promptEachFile = promptEachFile->isChecked();
    options.retainDate = retainDateTime->isChecked();
    options.recursion = recurseSubs->isChecked();
    // showOptions() turns the same -1 back into a group with nothing checked, so that state
    // survives the round trip.
    options.skipBinary = skipBinaryGroup->checkedId();  // -1 when none is chosen
    // max() turns a checkedId() of -1 into index 0, the first encoding; cast to size_t as it is,
    // -1 would become a huge index.
    options.textEncoding =
        kTextEncodingChoices[static_cast<std::size_t>(std::max(textEncodingGroup->checkedId(), 0))];
    return options;
}

}  // namespace sieveworks::ui
