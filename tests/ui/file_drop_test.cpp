// Files dropped on the window from a file manager, as a drag of file URLs
// (text/uri-list) arrives from one.
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QUrl>

#include "tests/ui/window_fixture.h"
#include "ui/qt_text.h"

namespace sieveworks::ui::test {

namespace {

// A drag entering `target` and dropped at its centre, as Qt delivers one.
// Returns whether the drop was taken.
bool dropOn(QWidget* target, const QMimeData& data) {
    // One point serves both events. sendEvent delivers directly, so the widget's answer can be
    // read on the next line, and `data` need not outlive the call.
    const QPoint centre = target->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // A widget that refuses the enter is sent no drop, just as Qt withholds one, so a refusal at
    // either step comes back as false.
    if (!enter.isAccepted()) return false;
    QDropEvent drop(QPointF(centre), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

}  // namespace

// Each test runs between init() and cleanup() on a window of its own. The explicit reset matters:
// assigning in init() builds the new fixture before destroying the old one, so without it two
// windows would exist for a moment.
class FileDropTest : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowFixture> f;
    MainWindow& window() { return f->window(); }

  private slots:
    void init() { f = std::make_unique<WindowFixture>(); }
    void cleanup() { f.reset(); }

    void threeFilesDroppedOnTheFilterListAreAddedAndShown() {
        QCOMPARE(window().tabs->currentIndex(), 0);
        // 304 characters, more than common file systems allow in a name, so the third path is only
        // composed and no such file is created.
        const std::string longName = std::string(300, 'n') + ".txt";
        const QStringList paths{toQt(f->sandbox.file("b.txt", "b")),
                                toQt(f->sandbox.file("a folder/a.txt", "a")),
                                toQt(f->sandbox.path("")) + QString::fromStdString(longName)};
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(paths[0]), QUrl::fromLocalFile(paths[1]),
                      QUrl::fromLocalFile(paths[2])});
        QVERIFY(dropOn(window().filtersPage->listBox->viewport(), data));
        // In their order, and whole: the long name is not cut to 254.
        QCOMPARE(lineTexts(*window().filesPage->fileList), paths);
        QCOMPARE(window().tabs->currentIndex(), 1);
        QVERIFY(window().prevButton->isEnabled());
        QVERIFY(window().nextButton->isEnabled());
        // Still <input> and <output> alone: the paths went to the file list although the drop was
        // made on the filter list.
        QCOMPARE(window().filtersPage->listBox->count(), 2);
        VIEWS_AGREE(*f);
    }

    void aFileDroppedOnAnEditIsNoText() {
        window().tabs->setCurrentIndex(1);
        f->typeWildcard("*.md");
        const QString path = toQt(f->sandbox.file("c.txt", "c"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        // The same path also travels as text, which a plain QLineEdit would insert on a drop. The
        // unchanged edits below show that the URLs take precedence.
        data.setText(path);
        // An edit that takes dropped text, as the entry editor panels have.
        auto* panelEdit = new QLineEdit(window().filtersPage->editorArea);
        QVERIFY(panelEdit->acceptDrops());
        for (QWidget* target : std::initializer_list<QWidget*>{
                 window().filesPage->newFile, window().filtersPage->generalPanel->viewport(),
                 panelEdit, window().statusText, window().beginButton}) {
            QVERIFY2(dropOn(target, data), target->metaObject()->className());
        }
        QCOMPARE(window().filesPage->newFile->text(), QString("*.md"));
        QVERIFY(!window().filtersPage->generalPanel->toPlainText().contains(path));
        QCOMPARE(panelEdit->text(), QString());
        // Five targets, five drops of one path: repeats are kept, and the button and the status
        // text take files as well as the edits do.
        QCOMPARE(lineTexts(*window().filesPage->fileList), QStringList(5, path));
        VIEWS_AGREE(*f);
    }

    void aDragWithoutLocalFilesIsNotTaken() {
        QMimeData text;
        text.setText("just text");
        QMimeData web;
        web.setUrls({QUrl("https://example.org/a.txt")});
        for (const QMimeData* data : {&text, &web}) {
            QVERIFY(!dropOn(window().filtersPage->listBox->viewport(), *data));
        }
        QCOMPARE(window().filesPage->fileList->count(), 0);
        QCOMPARE(window().tabs->currentIndex(), 0);
    }
};

}  // namespace sieveworks::ui::test

SIEVEWORKS_UI_TEST_MAIN(sieveworks::ui::test::FileDropTest)
#include "file_drop_test.moc"
