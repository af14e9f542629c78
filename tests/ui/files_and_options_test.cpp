// "Files to &Process" and "File &Options": the wildcard edit, the file list
// with its buttons and list files, the options, and the window's settings
// read at start and written at the end.
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <filesystem>

#include "filterlist/search_object.h"
#include "settings/std_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

class FilesAndOptionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;

    MainWindow& window() { return f->window(); }
    FileListBox& files() { return *window().filesPage->fileList; }
    // Clicks a button on the second page, so that page must be showing; addItems() switches to it
    // first.
    void add(const QString& text) {
        f->typeWildcard(text);
        QTest::mouseClick(window().filesPage->addButton, Qt::LeftButton);
    }
    void addItems(const QStringList& items) {
        window().tabs->setCurrentIndex(1);
        for (const QString& item : items) add(item);
    }
    // Rows are clicked as a user would: the plain click drops any earlier selection, the Ctrl
    // clicks add to it. `rows` must not be empty, since front() is taken unchecked; with one row,
    // mid(1) is empty and the loop does nothing.
    void selectRows(const QList<int>& rows) {
        QTest::mouseClick(files().viewport(), Qt::LeftButton, {},
                          files().visualItemRect(files().item(rows.front())).center());
        for (const int row : rows.mid(1)) {
            QTest::mouseClick(files().viewport(), Qt::LeftButton, Qt::ControlModifier,
                              files().visualItemRect(files().item(row)).center());
        }
    }

  private slots:
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void addTakesTheTextAsTyped() {
        // The two equal wildcards both stay, and the relative one is not made absolute, unlike a
        // relative name chosen in the Browse dialog.
        addItems({"*.txt", "notes/*.md", "/tmp/Prog*/x/*.txt", "*.txt"});
        QCOMPARE(lineTexts(files()),
                 QStringList({"*.txt", "notes/*.md", "/tmp/Prog*/x/*.txt", "*.txt"}));
        QCOMPARE(window().statusText->text().left(22), QString("Welcome to Sieveworks!"));
        VIEWS_AGREE(*f);
    }

    void aClickCopiesTheLastSelectedItemIntoTheEdit() {
        addItems({"a", "b", "c", "d", "e", "f"});
        // Rows count from 0, so these are "b" and "e"; the edit ends with "e", which is both the
        // last clicked and the lower of the two.
        selectRows({1, 4});
        QCOMPARE(window().filesPage->newFile->text(), QString("e"));
        QVERIFY(window().filesPage->viewButton->isEnabled());
        QVERIFY(window().removeButton->isEnabled());
        VIEWS_AGREE(*f);
    }

    void removeTakesTheSelectedItems_data() {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<bool>("byKey");
        QTest::addColumn<QStringList>("after");
        // Removing shifts the rows below. Taking 0, 2 and 3 upwards without allowing for that
        // would remove "a", then "d", then find no row 3, and leave "b", "c", "e" instead of "b",
        // "e".
        QTest::newRow("three, by the button")
            << QList<int>{0, 2, 3} << false << QStringList{"b", "e"};
        QTest::newRow("one, by Delete") << QList<int>{4} << true << QStringList{"a", "b", "c", "d"};
    }
    void removeTakesTheSelectedItems() {
        QFETCH(QList<int>, selected);
        QFETCH(bool, byKey);
        QFETCH(QStringList, after);
        addItems({"a", "b", "c", "d", "e"});
        selectRows(selected);
        if (byKey) {
            QTest::keyClick(&files(), Qt::Key_Delete);
        } else {
            QTest::mouseClick(window().removeButton, Qt::LeftButton);
        }
        QCOMPARE(lineTexts(files()), after);
        QVERIFY(!window().removeButton->isEnabled());
        VIEWS_AGREE(*f);
    }

    void removeAndViewWithNothingSelectedSaySo() {
        addItems({"a"});
        // With nothing selected the Remove button is disabled and a click on it would do nothing,
        // so the handlers are called on the model directly. The empty callback stands where the
        // view handler expects something to open an item with.
        window().model().removeButtonClick();
        QCOMPARE(window().statusText->text(), QString("No items selected for deletion"));
        window().model().filesPage().viewButtonClick([](const std::string&) {});
        QCOMPARE(window().statusText->text(), QString("No items selected for viewing"));
        QCOMPARE(files().count(), 1);
    }

    void removeAllAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("yes") << int(Answer::Yes) << 0;
        QTest::newRow("no") << int(Answer::No) << 2;
        QTest::newRow("cancel") << int(Answer::Cancel) << 2;
    }
    void removeAllAsks() {
        QFETCH(int, answer);
        QFETCH(int, left);
        addItems({"a", "b"});
        // Queued before the click, because the click runs the question to its end and needs the
        // answer by then.
        f->boxAnswers.push_back(static_cast<Answer>(answer));
        QTest::mouseClick(window().removeAllButton, Qt::LeftButton);
        QCOMPARE(f->boxes.back().text, QString("Clear all files - Are you sure?"));
        QCOMPARE(f->boxes.back().kind, BoxRequest::Kind::confirmation);
        QCOMPARE(files().count(), left);
        VIEWS_AGREE(*f);
    }

    void viewOpensEachSelectedItem() {
        addItems({"a", "b", "c"});
        selectRows({0, 2});
        QTest::mouseClick(window().filesPage->viewButton, Qt::LeftButton);
        QCOMPARE(f->opened, (std::vector<std::string>{"a", "c"}));
    }

    void browseAddsTheChosenFilesAndRefusesReadOnlyOnes() {
        const std::string first = f->sandbox.file("one.txt", "1");
        const std::string second = f->sandbox.file("two", "2");
        const std::string locked = f->sandbox.file("locked.txt", "3");
        std::filesystem::permissions(
            locked, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
        // One choice per showing of the dialog: the first is refused, so the dialog is shown again
        // and takes the second. That makes two requests for one click of Browse.
        f->dialogChoices.push_back({toQt(locked)});
        f->dialogChoices.push_back({"one.txt", toQt(second)});  // a relative name is made absolute
        window().tabs->setCurrentIndex(1);
        QTest::mouseClick(window().filesPage->browseButton, Qt::LeftButton);
        QCOMPARE(lineTexts(files()), QStringList({toQt(first), toQt(second)}));
        QCOMPARE(f->dialogs.size(), std::size_t{2});
        const DialogRequest& request = f->dialogs[0];
        QCOMPARE(request.title, QString("File(s) to Process"));
        QVERIFY(request.allowMultiple);
        QCOMPARE(request.filters, (std::vector<NameFilter>{{"All files (*.*)", {"*.*"}},
                                                           {"Text files (*.txt)", {"*.txt"}}}));
        // The refusal of the first choice is carried by the request that follows it, which is why
        // it is looked up in dialogs[1].
        QVERIFY(f->dialogs[1].refusal.contains("read-only"));
        VIEWS_AGREE(*f);
    }

    void aListSavedAndLoadedComesBackTheSame() {
        addItems({"a", "/data/*.txt"});
        const std::string list = f->sandbox.path("list");
        f->dialogChoices.push_back({toQt(list)});
        QTest::mouseClick(window().filesPage->saveToFileButton, Qt::LeftButton);
        QCOMPARE(f->dialogs.back().title, QString("Save File List"));
        QCOMPARE(window().statusText->text(), "Saving to " + toQt(list) + ".txt");
        // The saved name gained ".txt", and a CR LF ends each line, the last one included.
        QCOMPARE(sieveworks::test::readFile(list + ".txt"), std::string("a\r\n/data/*.txt\r\n"));

        // A blank line names no file: it is skipped, not added as an item.
        const std::string lf = f->sandbox.file("lf.txt", "x\n\ny\n");
        // One choice of two files: both are loaded in the order given and appended to what is
        // there, so 2 + 2 + 2 = 6 items. The second file shows that bare LF line ends are read
        // too.
        f->dialogChoices.push_back({toQt(list + ".txt"), toQt(lf)});
        QTest::mouseClick(window().filesPage->loadFromFileButton, Qt::LeftButton);
        QCOMPARE(f->dialogs.back().title, QString("List File(s) to Open"));
        QCOMPARE(lineTexts(files()),
                 QStringList({"a", "/data/*.txt", "a", "/data/*.txt", "x", "y"}));
        VIEWS_AGREE(*f);
    }

    void theOptionsReachTheModel() {
        window().tabs->setCurrentIndex(2);
        // A click toggles, so the expected values depend on the defaults: testMode starts on and
        // goes off, promptEachFile starts off and goes on.
        WindowFixture::clickBox(window().optionsPage->testMode);
        WindowFixture::clickBox(window().optionsPage->promptEachFile);
        WindowFixture::clickBox(window().optionsPage->skipBinaryChoices[2]);
        QVERIFY(!f->model().options.testMode);
        QVERIFY(f->model().options.promptEachFile);
        QCOMPARE(f->model().options.skipBinary, int(kPromptBinary));
        // The keyboard step wants an active window with the focus on the box; Space then toggles
        // it, from on to off.
        QVERIFY(f->activate());
        window().optionsPage->recurseSubs->setFocus();
        QTest::keyClick(window().optionsPage->recurseSubs, Qt::Key_Space);
        QVERIFY(!f->model().options.recursion);
        VIEWS_AGREE(*f);
    }

    void aFreshStoreShowsTheDesignedDefaults() {
        QVERIFY(window().optionsPage->testMode->isChecked());
        QVERIFY(!window().optionsPage->promptEachFile->isChecked());
        QVERIFY(window().optionsPage->retainDateTime->isChecked());
        QVERIFY(window().optionsPage->recurseSubs->isChecked());
        QVERIFY(window().optionsPage->skipBinaryChoices[0]->isChecked());
        QCOMPARE(window().filesPage->newFile->text(), toQt(f->sandbox.work + "/*.*"));
    }

    void theSettingsComeBackAfterARestart() {
        window().tabs->setCurrentIndex(2);
        WindowFixture::clickBox(window().optionsPage->skipBinaryChoices[1]);
        WindowFixture::clickBox(window().optionsPage->retainDateTime);
        window().tabs->setCurrentIndex(1);
        f->typeWildcard("/srv/*.log");
        f->restart();
        QVERIFY(window().optionsPage->skipBinaryChoices[1]->isChecked());
        QVERIFY(!window().optionsPage->retainDateTime->isChecked());
        QVERIFY(window().optionsPage->testMode->isChecked());
        QCOMPARE(window().filesPage->newFile->text(), QString("/srv/*.log"));
        QCOMPARE(f->model().options.skipBinary, int(kSkipBinary));
        VIEWS_AGREE(*f);
    }

    void theTextEncodingIsChosenAndRemembered() {
        // `page` belongs to the window before the restart. After it the choices are reached
        // through window() again, since this reference may then name a destroyed widget.
        OptionsPage& page = *window().optionsPage;
        QVERIFY(page.textEncodingChoices[0]->isChecked());
        QCOMPARE(page.textEncodingChoices[0]->text(), QString("UTF-8"));
        QCOMPARE(page.textEncodingChoices[1]->text(), QString("Windows-1252"));
        QCOMPARE(page.textEncoding->title(), QString(" Text &encoding "));
        window().tabs->setCurrentIndex(2);
        WindowFixture::clickBox(page.textEncodingChoices[1]);
        QCOMPARE(f->model().options.textEncoding, TextEncoding::Windows1252);
        f->restart();
        QVERIFY(window().optionsPage->textEncodingChoices[1]->isChecked());
        QVERIFY(!window().optionsPage->textEncodingChoices[0]->isChecked());
        // The fallback -1 matches neither choice, so a 1 here has to come from the store.
        QCOMPARE(regReadInteger(SettingsStore::standard(), "textEncoding", -1), 1);
        VIEWS_AGREE(*f);
    }

    // An entry's text is bytes; what they show depends on the encoding, and
    // the list shows them again when it changes.
    void entryTitlesAndTheClipboardCrossInTheTextEncoding() {
        auto search = std::make_unique<TSearchObject>();
        // C3 A9 is an e acute in UTF-8. The EF in the other text is followed by "v", which cannot
        // continue a UTF-8 sequence, so it falls back to its Windows-1252 character.
        search->searchString = "caf\xC3\xA9";
        search->replaceString = "na\xEFve";  // a lone byte: its Windows-1252 character
        f->model().filterPage().addFilter(std::move(search));
        const FilterListBox& list = *window().filtersPage->listBox;
        QCOMPARE(list.item(1)->text(), QString::fromUtf8("Search and replace - caf\u00e9 with "
                                                         "na\u00efve"));
        Clipboard& clipboard = window().runHost().clipboard();
        // Both spellings in one text: C3 A9 is read as UTF-8 and the lone E9 as Windows-1252,
        // giving the same letter twice.
        clipboard.setText("\xC3\xA9\xE9");
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("\u00e9\u00e9"));

        window().tabs->setCurrentIndex(2);
        WindowFixture::clickBox(window().optionsPage->textEncodingChoices[1]);
        QCOMPARE(list.item(1)->text(), QString::fromUtf8("Search and replace - caf\u00c3\u00a9 "
                                                         "with na\u00efve"));
        clipboard.setText("\xC3\xA9\xE9");
        QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8("\u00c3\u00a9\u00e9"));
        // The other direction: e acute is the byte E9, but the Cyrillic letter U+0416 has no place
        // in Windows-1252 and becomes "?".
        QApplication::clipboard()->setText(QString::fromUtf8("\u00e9 \u0416"));
        QCOMPARE(clipboard.text(), std::string("\xE9 ?"));
        VIEWS_AGREE(*f);
    }

    void storedValuesOutOfRangeOrOfTheWrongKind_data() {
        QTest::addColumn<int>("skipBinary");
        QTest::addColumn<int>("chosen");  // -1: no button
        QTest::newRow("below 0 chooses none") << -5 << -1;
        QTest::newRow("above 2 prompts") << 7 << 2;
        QTest::newRow("in range") << 1 << 1;
    }
    void storedValuesOutOfRangeOrOfTheWrongKind() {
        QFETCH(int, skipBinary);
        QFETCH(int, chosen);
        // The values are written inside the restart, where the new window finds them. Written
        // earlier, they could be replaced by the settings the closing window saves.
        f->restart([&] {
            const SettingsStore store = SettingsStore::standard();
            regWriteInteger(store, "skipBinary", skipBinary);
            regWriteString(store, "testMode", "no");
        });
        // With `chosen` at -1 no index matches, so the loop then demands that no button is
        // checked.
        for (int index = 0; index < 3; ++index) {
            QCOMPARE(window().optionsPage->skipBinaryChoices[index]->isChecked(), index == chosen);
        }
        // The model holds the corrected number, not the stored one: -5 gives -1 and 7 gives 2.
        QCOMPARE(f->model().options.skipBinary, chosen);
        QVERIFY(window().optionsPage->testMode->isChecked());  // text reads as missing
        VIEWS_AGREE(*f);
    }
};

}  // namespace sieveworks::ui::test

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::FilesAndOptionsTest)
#include "files_and_options_test.moc"
