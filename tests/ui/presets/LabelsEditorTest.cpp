// The port label editor and its paste sheet on a simulated router with a real label store.
#include "PresetFixture.h"
#include "app/LookChecks.h"

#include "groups/LabelImport.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/ThemeManager.h"
#include "ui/presets/LabelBufferModel.h"
#include "ui/presets/LabelsEditor.h"
#include "ui/presets/PasteLabelsSheet.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Editor {
    explicit Editor(PresetRouter &router)
    {
        window.resize(1000, 800);
        window.show();
        editor = new LabelsEditor(*router, &window);
        editor->open();
        QApplication::processEvents();
    }
    QWidget window;
    LabelsEditor *editor;
};

void type(LabelBufferModel &model, int row, const QString &name)
{
    model.setData(model.index(row), name, Qt::EditRole);
}

QString write(PresetRouter &router, const QString &name, const QByteArray &data)
{
    const QString path = router.folder.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(data);
    return path;
}

} // namespace

TEST(LabelsEditor, PasteRowCountsAndHints)
{
    EXPECT_EQ(PasteLabelsSheet::rowCount(QString()), 0);
    EXPECT_EQ(PasteLabelsSheet::rowCount(QStringLiteral(" \n\t\n")), 0);
    EXPECT_EQ(PasteLabelsSheet::rowCount(QStringLiteral("a\n\n  \nb\r\n")), 2);
    // Whatever breaks the lines, the count is what Apply imports.
    for (const QString lineBreak : {"\n", "\r", "\r\n", "\v", "\f", "\u0085", "\u2028", "\u2029"}) {
        const QString text = QStringList{"Cam 1", " ", "Cam 2", "Cam 3"}.join(lineBreak);
        EXPECT_EQ(PasteLabelsSheet::rowCount(text), 3) << qPrintable(lineBreak.toUtf8().toHex());
        EXPECT_EQ(LabelImport::parseDelimited(text, DelimitedTarget::sources,
                                              [](qint64 n, PortKind) { return n - 1; })
                      .sources.size(),
                  3)
            << qPrintable(lineBreak.toUtf8().toHex());
    }
    EXPECT_TRUE(PasteLabelsSheet::hint(DelimitedTarget::both).startsWith(QStringLiteral("Two columns")));
    EXPECT_TRUE(PasteLabelsSheet::hint(DelimitedTarget::destinations).startsWith(QStringLiteral("One name")));
    EXPECT_EQ(LabelsEditor::formHeight(300), 360);
}

// "Paste from Clipboard" replaces the whole text with the clipboard's, wherever the cursor was,
// and the count and Apply follow; a clipboard without text leaves the text as it was, and an
// empty text on it empties the editor. Apply hands on what the count counted.
TEST(LabelsEditor, PasteFromClipboardReplacesTheWholeText)
{
    QWidget window;
    std::optional<ParsedLabels> applied;
    PasteLabelsSheet sheet([](qint64 number, PortKind) { return number - 1; },
                           [&](const ParsedLabels &parsed) { applied = parsed; }, &window);
    auto *text = sheet.findChild<QPlainTextEdit *>(QStringLiteral("pasteText"));
    ASSERT_NE(text, nullptr);
    const auto button = [&](const QString &title) {
        for (QPushButton *each : sheet.findChildren<QPushButton *>())
            if (each->text() == title)
                return each;
        return static_cast<QPushButton *>(nullptr);
    };
    QPushButton *paste = button(QStringLiteral("Paste from Clipboard"));
    QPushButton *apply = button(QStringLiteral("Apply"));
    ASSERT_TRUE(paste && apply);
    const auto count = [&] {
        for (QLabel *label : sheet.findChildren<QLabel *>())
            if (label->text().endsWith(QStringLiteral(" rows")))
                return label->text();
        return QString();
    };
    QTest::keyClicks(text, QStringLiteral("Old name"));
    text->moveCursor(QTextCursor::Start);
    QApplication::clipboard()->setText(QStringLiteral("Cam 1\rCam 2\n\nCam 3"));
    QTest::mouseClick(paste, Qt::LeftButton);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Cam 1\nCam 2\n\nCam 3"));
    EXPECT_EQ(count(), QStringLiteral("3 rows"));
    EXPECT_TRUE(apply->isEnabled());

    auto *picture = new QMimeData;
    picture->setImageData(QImage(4, 4, QImage::Format_RGB32));
    QApplication::clipboard()->setMimeData(picture);
    QTest::mouseClick(paste, Qt::LeftButton);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Cam 1\nCam 2\n\nCam 3")) << "nothing textual to paste";

    QTest::mouseClick(apply, Qt::LeftButton);
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->sources, (QMap<qint64, QString>{{0, "Cam 1"}, {1, "Cam 2"}, {2, "Cam 3"}}));

    auto *empty = new QMimeData;
    empty->setText(QString());
    QApplication::clipboard()->setMimeData(empty);
    QTest::mouseClick(paste, Qt::LeftButton);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_EQ(count(), QStringLiteral("0 rows"));
    EXPECT_FALSE(apply->isEnabled());
}

// The paste editor lies on the design system's rounded card, without the platform's frame.
TEST(LabelsEditor, ThePasteEditorLiesOnARoundedCard)
{
    QWidget window;
    PasteLabelsSheet sheet([](qint64 number, PortKind) { return number - 1; }, [](const ParsedLabels &) {},
                           &window);
    auto *text = sheet.findChild<QPlainTextEdit *>(QStringLiteral("pasteText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->frameShape(), QFrame::NoFrame);
    EXPECT_EQ(text->palette().color(QPalette::Base).alpha(), 0);
    EXPECT_NE(text->parentWidget()->findChild<VTCard *>(QString(), Qt::FindDirectChildrenOnly), nullptr);
    EXPECT_GE(text->parentWidget()->minimumHeight(), 220);
}

// Each section's count is a quiet number beside its bold title: the secondary colour, read from
// what the sheet draws in both themes.
TEST(LabelsEditor, SectionCountsAreSecondary)
{
    PresetRouter router;
    Editor shown(router);
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        ThemeManager::shared().setTheme(theme);
        QApplication::processEvents();
        EXPECT_EQ(LookChecks::expectTextsInTheirRoles(shown.editor), 2) << "Sources and Destinations";
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

TEST(LabelsEditor, DoneRenamesOnlyChangedRows)
{
    PresetRouter router;
    const QString before = router->state().sources[3].label;
    Editor view(router);
    LabelsEditor &editor = *view.editor;
    ASSERT_EQ(editor.sources().rowCount(), 8);
    type(editor.sources(), 2, QStringLiteral(" Camera Left "));
    type(editor.sources(), 3, QStringLiteral("Scratch"));
    editor.sources().revert(3);
    type(editor.destinations(), 0, QString());
    EXPECT_EQ(editor.sources().changedRows().size(), 1);

    // A copy before Done copies the names as they were.
    editor.copyTsv();
    EXPECT_FALSE(QApplication::clipboard()->text().contains(QStringLiteral("Camera Left")));
    EXPECT_EQ(editor.banner()->text, QStringLiteral("Copied TSV to clipboard."));
    const auto *line = editor.findChild<QLabel *>(QStringLiteral("banner"));
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisibleTo(&editor));
    EXPECT_EQ(line->text(), QStringLiteral("Copied TSV to clipboard.")) << "the symbol is drawn beside it";

    QTest::keyClick(&editor, Qt::Key_Return);
    router.settle();
    EXPECT_EQ(router->state().sources[2].label, QStringLiteral("Camera Left"));
    EXPECT_EQ(router->state().sources[3].label, before);
    const auto overrides = router.labels->labels(router->id());
    EXPECT_EQ(overrides.sources.size(), 1);
}

TEST(LabelsEditor, PasteAndImportsKeepTypedEdits)
{
    PresetRouter router;
    Editor view(router);
    LabelsEditor &editor = *view.editor;
    type(editor.sources(), 5, QStringLiteral("Typed"));

    editor.openPaste();
    auto *paste = static_cast<PasteLabelsSheet *>(editor.prompts().dialog());
    ASSERT_NE(paste, nullptr);
    EXPECT_FALSE(paste->applyButton()->isEnabled());
    paste->setTarget(DelimitedTarget::both);
    paste->editor()->setPlainText(QStringLiteral("Cam A\tMon A\nCam B\tMon B\n"));
    QTest::mouseClick(paste->applyButton(), Qt::LeftButton);
    router.settle(0);
    EXPECT_EQ(editor.banner()->text, QStringLiteral("Imported 4 names from spreadsheet."));
    EXPECT_EQ(router->state().sources[0].label, QStringLiteral("Cam A"));
    EXPECT_EQ(router->state().destinations[1].label, QStringLiteral("Mon B"));
    EXPECT_FALSE(editor.sources().rows()[0].changed());
    EXPECT_EQ(editor.sources().rows()[5].name, QStringLiteral("Typed"));

    const QByteArray good =
        "<?xml version=\"1.0\"?><routerLabels><sources><port number=\"2\" name=\"XML Two\"/>"
        "</sources></routerLabels>";
    editor.importFile(write(router, QStringLiteral("names.XmL"), good));
    EXPECT_EQ(editor.banner()->text, QStringLiteral("Imported 1 name from names.XmL."));
    EXPECT_FALSE(editor.banner()->isError);
    EXPECT_EQ(router->state().sources[1].label, QStringLiteral("XML Two"));

    const QByteArray broken = "<routerLabels><sources><port number=\"3\" name=\"Kept\"/><port number=\"4\"";
    editor.importFile(write(router, QStringLiteral("broken.xml"), broken));
    EXPECT_TRUE(editor.banner()->isError);
    EXPECT_TRUE(editor.banner()->text.startsWith(QStringLiteral("Imported 1 name from broken.xml. Line 1: ")))
        << editor.banner()->text.toStdString();
    EXPECT_EQ(router->state().sources[2].label, QStringLiteral("Kept"));

    editor.importFile(write(router, QStringLiteral("names.csv"), "7,CSV Seven,CSV Out Seven\n"));
    EXPECT_EQ(editor.banner()->text, QStringLiteral("Imported 2 names from names.csv."));
    EXPECT_EQ(router->state().sources[6].label, QStringLiteral("CSV Seven"));
    EXPECT_EQ(editor.sources().rows()[5].name, QStringLiteral("Typed"));

    editor.importFile(router.folder.filePath(QStringLiteral("missing.csv")));
    EXPECT_EQ(editor.banner()->text, QStringLiteral("Couldn't read missing.csv."));
    EXPECT_TRUE(editor.banner()->isError);

    // A file that states no size (a pipe, a device) is read to one byte past the largest label
    // file and refused there, not read to its end.
    const QString pipe = router.folder.filePath(QStringLiteral("endless.csv"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    std::thread writer([&pipe] {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_CLOEXEC);
        const QByteArray lines = QByteArray("7,x\n").repeated(64 * 1024);
        for (qint64 left = LabelImport::xmlSizeLimit + 1; left > 0 && fd >= 0;) {
            const ssize_t wrote =
                ::write(fd, lines.constData(), size_t(std::min<qint64>(left, lines.size())));
            if (wrote <= 0)
                break;
            left -= wrote;
        }
        ::close(fd);
    });
    editor.importFile(pipe);
    writer.join();
    EXPECT_EQ(editor.banner()->text, QStringLiteral("Couldn't read endless.csv."));

    // Reset to the device's names keeps the typed row, now against the device's own name.
    editor.resetToDeviceNames();
    EXPECT_NE(router->state().sources[0].label, QStringLiteral("Cam A"));
    EXPECT_EQ(editor.sources().rows()[5].name, QStringLiteral("Typed"));
}

TEST(LabelsEditor, RouterResetRefusedWhenDisconnected)
{
    PresetRouter router;
    Editor view(router);
    LabelsEditor &editor = *view.editor;
    router->disconnect();
    router.settle(0);
    QMenu menu;
    editor.fillMenu(menu);
    for (QAction *action : menu.actions())
        EXPECT_NE(action->text(), QStringLiteral("Reset Router Names to Defaults…"));
    QSignalSpy finished(&editor, &LabelsEditor::deviceResetFinished);
    editor.resetDeviceNames();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(1000));
    EXPECT_TRUE(editor.banner()->isError);
    EXPECT_TRUE(editor.banner()->text.startsWith(QStringLiteral("The router did not take the reset: ")));
}

// A row being typed in offers a revert button named for the name it brings back, shown only while
// the row differs from it.
TEST(LabelsEditor, TheOpenFieldRevertsToTheOriginalName)
{
    PresetRouter router;
    Editor view(router);
    LabelsEditor &editor = *view.editor;
    const QString original = router->state().sources[1].label;
    QListView *list = editor.sourceList();
    const QModelIndex row = editor.sources().index(1);
    list->setCurrentIndex(row);
    list->edit(row);
    QApplication::processEvents();
    auto *field = qobject_cast<QLineEdit *>(list->indexWidget(row));
    ASSERT_TRUE(field);
    EXPECT_EQ(field->accessibleName(), QStringLiteral("Source 2 name"));
    auto *revert = field->findChild<QAction *>(QStringLiteral("revert"));
    ASSERT_TRUE(revert);
    EXPECT_FALSE(revert->isVisible());
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("Stage"));
    EXPECT_EQ(editor.sources().changedRows().size(), 1);
    EXPECT_TRUE(revert->isVisible());
    EXPECT_EQ(revert->text(), QStringLiteral("Revert to ") + original);
    EXPECT_EQ(revert->toolTip(), QStringLiteral("Revert"));
    revert->trigger();
    EXPECT_EQ(field->text(), original);
    EXPECT_TRUE(editor.sources().changedRows().isEmpty());
    EXPECT_FALSE(revert->isVisible());
}

// A save of the labels that fails is told in the editor with the store's own sentence, and
// "Try Again" writes them once the cause is gone; the edits are never dropped meanwhile.
TEST(LabelsEditor, AFailedSaveIsShownAndTriedAgain)
{
    PresetRouter router;
    Editor view(router);
    auto *notice = view.editor->findChild<StoreSaveNotice *>(QStringLiteral("storeSaveNotice"));
    ASSERT_TRUE(notice);
    EXPECT_FALSE(notice->isVisibleTo(view.editor));
    const QString file = router.folder.filePath(QStringLiteral("labels.json"));
    ASSERT_TRUE(QDir().mkpath(file)) << "a folder where the file should be: no write can replace it";
    testing::internal::CaptureStdout();
    router.labels->set(QStringLiteral("Camera Left"), PortKind::source, 2, router->id());
    testing::internal::GetCapturedStdout();
    QApplication::processEvents();
    ASSERT_TRUE(notice->isVisibleTo(view.editor));
    EXPECT_FALSE(notice->sentence().isEmpty());
    EXPECT_EQ(notice->tryAgainButton()->text(), QStringLiteral("Try Again"));

    ASSERT_TRUE(QDir(file).removeRecursively());
    notice->tryAgainButton()->click();
    EXPECT_FALSE(notice->isVisibleTo(view.editor));
    EXPECT_EQ(LabelStore(file).labels(router->id()).sources.value(QStringLiteral("2")),
              QStringLiteral("Camera Left"));
}

// In the smallest window the lists take the room the import and export entries can give up: two
// entries to a row, each caption whole, and five names or more in view in each list.
TEST(LabelsEditor, ShortWindowLeavesRoomForNames)
{
    PresetRouter router(40, 40);
    QWidget window;
    window.resize(940, 560);
    window.show();
    // The main window publishes the height of its content, below its toolbar.
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 539.0);
    auto *editor = new LabelsEditor(*router, &window);
    editor->open();
    router.settle();
    for (QPushButton *entry : editor->findChildren<QPushButton *>()) {
        if (entry->isVisible() && !entry->text().isEmpty())
            EXPECT_GE(entry->width(), entry->sizeHint().width()) << entry->text().toStdString();
    }
    const QList<QListView *> lists = editor->findChildren<QListView *>();
    ASSERT_EQ(lists.size(), 2);
    for (const QListView *list : lists)
        EXPECT_GE(list->viewport()->height() / list->sizeHintForRow(0), 5)
            << list->accessibleName().toStdString();
}
