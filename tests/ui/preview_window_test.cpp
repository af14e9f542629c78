// The preview window over the real main window: it opens from the File menu,
// follows a panel edit that nobody committed, shows the Bytes view, and keeps
// its place, size and source.
#include <QTest>
#include <QTextBlock>

#include "filterlist/search_object.h"

#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

// Opens the preview window from the menu of a real main window, gives it input by choosing a
// source and typing, and compares the texts it shows before and after filtering. The main window
// and the preview work on the same filter list, so each test sets up entries in one and reads
// results in the other. Results arrive some time after an edit, so they are waited for with QTRY
// checks.
class PreviewWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    MainWindow& window() { return f->window(); }
    PreviewWindow& open() {
        f->action("Pre&view")->trigger();
        PreviewWindow* preview = window().previewWindow();
        // A function that returns a reference has nothing to give back here, and QVERIFY works
        // only in functions returning void, so a missing window ends the program.
        if (!preview) qFatal("no preview window");
        return *preview;
    }
    void click(int line) {
        FilterListBox& list = *window().filtersPage->listBox;
        // An item view receives mouse events through its viewport, and visualItemRect() is in the
        // viewport's coordinates, so the two belong together.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(line)).center());
    }

  private slots:
    void init() {
        quietOffscreenNotes();
        f = std::make_unique<WindowFixture>();
    }
    void cleanup() { f.reset(); }

    void opensBesideTheMainWindow() {
        PreviewWindow& preview = open();
        QVERIFY(preview.isVisible());
        QVERIFY(preview.isWindow());
        // It must not be modal, or the panel in the main window could not be edited while the
        // preview is open.
        QVERIFY(!preview.isModal());
        QCOMPARE(preview.windowTitle(), QString("Sieveworks: Preview"));
        QCOMPARE(&open(), &preview);  // opened again, the same window
    }

    void followsASearchPanelEditWithoutACommit() {
        f->action("&Search and replace")->trigger();
        click(1);
        PreviewWindow& preview = open();
        QTest::mouseClick(preview.sourceButtons[3], Qt::LeftButton);
        QVERIFY(preview.typedText->isVisible());
        QTest::keyClicks(preview.typedText, "a cat ");
        // The entry has no search string yet, so the preview treats the list as if it held no
        // filter.
        QTRY_COMPARE(preview.after->toPlainText(), QString("No filters specified"));

        EditorArea& area = *window().filtersPage->editorArea;
        QTest::keyClicks(area.textBox(TextBox::searchString), "cat");
        QTest::keyClicks(area.textBox(TextBox::replaceString), "dog");
        // The typed text ends in a blank, which is shown as a visible mark, while the blank
        // between the words stays as it is.
        QTRY_COMPARE(preview.after->toPlainText(), QString::fromUtf8("a dog\u2423"));
        QCOMPARE(preview.before->toPlainText(), QString::fromUtf8("a cat\u2423"));
        QTRY_VERIFY(preview.summary->text().contains("1 replacement"));
        QVERIFY(preview.after->document()->firstBlock().blockFormat().hasProperty(
            QTextFormat::BackgroundBrush));  // the changed line is marked
        // The result above already says "dog" while the stored entry is still empty, so the
        // preview must have read the panel. The cast throws if item 1 is another kind of entry.
        const auto& entry = dynamic_cast<const TSearchObject&>(f->model().filterList().item(1));
        QCOMPARE(entry.searchString, std::string());  // still only in the panel
    }

    void showsBothSidesInHex() {
        f->action("&UPPERCASE")->trigger();
        PreviewWindow& preview = open();
        QTest::mouseClick(preview.sourceButtons[3], Qt::LeftButton);
        QTest::keyClicks(preview.typedText, "ab");
        // Waits for the result before switching views, since the comparisons below are made once,
        // without a retry.
        QTRY_COMPARE(preview.after->toPlainText(), QString("AB"));
        preview.views->setCurrentIndex(1);
        // The row is an eight-digit offset, two blanks, the bytes in hex and then the text. Here 5
        // characters of hex and 45 blanks put the text at column 60.
        QCOMPARE(preview.beforeBytes->toPlainText(),
                 QString("00000000  61 62") + QString(45, ' ') + "ab");
        QCOMPARE(preview.afterBytes->toPlainText(),
                 QString("00000000  41 42") + QString(45, ' ') + "AB");
    }

    void keepsItsPlaceSizeAndSource() {
        PreviewWindow& preview = open();
        QTest::mouseClick(preview.sourceButtons[2], Qt::LeftButton);
        preview.resize(701, 502);
        preview.close();
        f->restart();
        // Fetched anew after the restart, so size and source come from what was kept and not from
        // the earlier window.
        PreviewWindow& again = open();
        QCOMPARE(again.size(), QSize(701, 502));
        QVERIFY(again.sourceButtons[2]->isChecked());
        QCOMPARE(again.preview().source(), PreviewSource::clipboard);
    }
};

}  // namespace sieveworks::ui::test

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::PreviewWindowTest)
#include "preview_window_test.moc"
