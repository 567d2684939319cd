// The layout menus, the macro XML on the clipboard and in files, and the import of macro files and
// folders, with the XML checked by an outside parser.
#include "SuperSourceFixture.h"

#include "drivers/switcher/supersource/H2RMacroImport.h"
#include "drivers/switcher/supersource/SuperSourceTemplate.h"
#include "ui/supersource/SuperSourceLayoutMenus.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What an outside XML parser says of the text: empty when it is well formed.
QString xmllint(const QString &path)
{
    // A run that never starts also makes waitForFinished() return false, so a machine without the
    // xmllint program fails the test with this text rather than passing it.
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(20000))
        return QStringLiteral("xmllint did not finish");
    return lint.exitCode() == 0 ? QString() : QString::fromUtf8(lint.readAllStandardError());
}

// The assertion needs a void function and leaves only this helper, so the calling test goes on
// after a failed open. The bytes are flushed when the QFile closes at the end of the scope.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The view is built on the demo's controller and layout store, so demo is declared first: members
// are destroyed in reverse order and the view goes before what it points to.
struct MenusTest : ::testing::Test {
    DemoSuperSource demo;
    std::unique_ptr<SuperSourceView> view;
    QTemporaryDir files;

    void SetUp() override
    {
        view = std::make_unique<SuperSourceView>(*demo.controller, demo.layouts.get(), nullptr);
        view->show();
        demo.settle();
    }

    SuperSourceLayoutMenus &menus() const { return *view->layoutMenus(); }

    // Puts a layout with a fresh id, no group and an input on its first box into the store. It
    // returns what add() hands back, so tests compare against the store's version and not the
    // local one.
    SuperSourceLayout stored(const QString &name)
    {
        SuperSourceLayout layout = SuperSourceTemplate::all().at(3);
        layout.id = QUuid::createUuid();
        layout.name = name;
        layout.group = QString();
        layout.boxes[0].source = 2;
        return demo.layouts->add({layout}).first();
    }

    // Runs the first top-level action whose text matches exactly. FAIL() leaves only this helper,
    // so the test itself goes on after a missing title.
    void trigger(QMenu *menu, const QString &title)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == title) {
                action->trigger();
                return;
            }
        }
        FAIL() << "no " << title.toStdString();
    }

    void importAndWait(const QStringList &paths)
    {
        // The spy must exist before the import starts. Its wait() counts only a signal that
        // arrives while it is waiting, so importFinished has to come through the event loop, after
        // importPaths() has returned.
        QSignalSpy done(&menus(), &SuperSourceLayoutMenus::importFinished);
        menus().importPaths(paths);
        ASSERT_TRUE(done.wait(20000));
    }
};

} // namespace

TEST_F(MenusTest, DuplicateSaveAsLayoutDeleteAndRecordAreStoreOperations)
{
    const SuperSourceLayout wide = stored(QStringLiteral("Wide"));
    // The caller owns the menu that menu() returns; each reset() below deletes the one before it.
    std::unique_ptr<QMenu> menu(menus().menu(wide, false));
    trigger(menu.get(), QStringLiteral("Duplicate"));
    const SuperSourceLayout copy = demo.layouts->layouts().last();
    EXPECT_EQ(copy.name, QStringLiteral("Wide copy"));
    EXPECT_NE(copy.id, wide.id);
    menu.reset(menus().menu(copy, false));
    trigger(menu.get(), QStringLiteral("Duplicate"));
    // The suffix is added to whatever the name is, so a copy of a copy gets it twice. With "Wide"
    // at 0 and its copy at 1, this one sorts at 2.
    EXPECT_EQ(demo.layouts->layouts().last().name, QStringLiteral("Wide copy copy"));
    EXPECT_EQ(demo.layouts->layouts().last().sortIndex, 2);

    const SuperSourceLayout full = SuperSourceTemplate::all().at(6);
    // The second argument asks for the menu of a template, which is not in the store: it has two
    // actions, and saving adds a new layout under the group "Saved".
    menu.reset(menus().menu(full, true));
    ASSERT_EQ(menu->actions().size(), 2);
    trigger(menu.get(), QStringLiteral("Save as Layout"));
    EXPECT_EQ(demo.layouts->layouts().last().group, QStringLiteral("Saved"));
    EXPECT_EQ(demo.layouts->layouts().last().name, full.name);
    EXPECT_EQ(demo.layouts->layouts().last().boxes, full.boxes);

    menu.reset(menus().menu(wide, false));
    trigger(menu.get(), QStringLiteral("Record to Switcher Macro…"));
    EXPECT_EQ(view->workspace().baking(), wide);
    // Recording has only marked the layout as the one being baked. That mark is cleared before the
    // same menu deletes the layout, which happens at once, with no question to answer.
    view->workspace().setBaking(std::nullopt);
    trigger(menu.get(), QStringLiteral("Delete"));
    EXPECT_FALSE(demo.layouts->layout(wide.id));
}

TEST_F(MenusTest, ExportedAndCopiedXMLIsWellFormedAndImportsBack)
{
    // The name holds what an attribute cannot carry raw: an ampersand, quotes and angle brackets.
    // A parser also turns a raw tab there into a space, so the tab comes back only if it was
    // written as a character reference.
    const SuperSourceLayout odd = stored(QStringLiteral("Q&A \"live\"\t<two>"));
    const QString path = files.filePath(QStringLiteral("odd.xml"));
    EXPECT_EQ(menus().writeXML(odd, path), std::nullopt);
    EXPECT_EQ(xmllint(path), QString());
    menus().copyXML(odd);
    const QString clipped = QApplication::clipboard()->text();
    EXPECT_TRUE(clipped.contains(QStringLiteral("Created with Vantrel")));
    writeFile(files.filePath(QStringLiteral("clip.xml")), clipped.toUtf8());
    EXPECT_EQ(xmllint(files.filePath(QStringLiteral("clip.xml"))), QString());

    // The original is still stored, so last() is the imported layout only if one was added; the
    // report's count of 1 confirms that.
    importAndWait({path});
    const SuperSourceLayout back = demo.layouts->layouts().last();
    EXPECT_EQ(back.name, odd.name);
    EXPECT_EQ(back.group, QString());
    EXPECT_EQ(back.boxes, odd.boxes);
    EXPECT_EQ(view->workspace().importReport(), QStringLiteral("Imported 1 layout."));
}

TEST_F(MenusTest, AnExportThatCannotBeWrittenSaysWhyAndLeavesTheOldFile)
{
    const SuperSourceLayout wide = stored(QStringLiteral("Wide"));
    const QString missing = files.filePath(QStringLiteral("no/such/folder/Wide.xml"));
    const auto failure = menus().writeXML(wide, missing);
    ASSERT_TRUE(failure);
    // Only the start is compared, because the reason after the colon depends on the system. The
    // message names the file without its folder.
    EXPECT_TRUE(failure->startsWith(QStringLiteral("“Wide.xml” could not be saved: ")));

    menus().exportLayout(wide);
    QFileDialog *dialog = menus().openDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->selectedFiles().value(0).endsWith(QStringLiteral("Wide.xml")));
    // Emitting the signal stands in for the user's choice and allows a path in a folder that does
    // not exist. The export must then show the same text that writeXML() returned.
    Q_EMIT dialog->fileSelected(missing);
    dialog->reject();
    QMessageBox *alert = view->findChild<QMessageBox *>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->text(), *failure);
}

TEST_F(MenusTest, AFolderReportsWordForWordAndSkipsLinks)
{
    QDir root(files.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("Show A")));
    const QString show = root.filePath(QStringLiteral("Show A"));
    const SuperSourceLayout a = SuperSourceTemplate::all().at(0);
    const SuperSourceLayout b = SuperSourceTemplate::all().at(1);
    writeFile(show + QStringLiteral("/one.xml"), H2RMacroImport::xmlMacro(a, 0).toUtf8());
    // The upper-case extension must be accepted too, or the report would count one layout.
    writeFile(show + QStringLiteral("/two.XML"), H2RMacroImport::xmlMacro(b, 0).toUtf8());
    writeFile(
        show + QStringLiteral("/none.xml"),
        "<Macro index=\"0\" name=\"Fade\"><Op id=\"AutoTransition\" mixEffectBlockIndex=\"0\"/></Macro>");
    // The link points back to the folder being imported. If it were followed, the same files would
    // be found again and the counts below would be higher.
    ASSERT_TRUE(QFile::link(files.path(), show + QStringLiteral("/loop")));

    importAndWait({files.path()});
    EXPECT_EQ(view->workspace().importReport(),
              QStringLiteral("Imported 2 layouts.\n1 file had no SuperSource boxes in them.\n"
                             "Ignored operations this app does not set: AutoTransition."));
    ASSERT_EQ(demo.layouts->layouts().size(), 2);
    for (const SuperSourceLayout &layout : demo.layouts->layouts())
        EXPECT_EQ(layout.group, QStringLiteral("Show A"));

    // A file alone is in no set; one without box operations is a skipped file.
    importAndWait({show + QStringLiteral("/none.xml"), files.filePath(QStringLiteral("absent.xml"))});
    // The report starts afresh with each import: the two layouts from before are not counted. The
    // absent file counts as skipped beside none.xml, which gives 2 and the plural wording.
    EXPECT_EQ(view->workspace().importReport(),
              QStringLiteral("Imported 0 layouts.\n2 files had no SuperSource boxes in them.\n"
                             "Ignored operations this app does not set: AutoTransition."));
}

// Files chosen again while a read is still running are not dropped: they are read next and the
// one report counts both.
TEST_F(MenusTest, AnImportChosenWhileAnotherRunsIsReadAfterIt)
{
    const QString first = files.filePath(QStringLiteral("first.xml"));
    const QString second = files.filePath(QStringLiteral("second.xml"));
    writeFile(first, H2RMacroImport::xmlMacro(SuperSourceTemplate::all().at(0), 0).toUtf8());
    writeFile(second, H2RMacroImport::xmlMacro(SuperSourceTemplate::all().at(1), 0).toUtf8());
    QSignalSpy done(&menus(), &SuperSourceLayoutMenus::importFinished);
    menus().importPaths({first});
    // No event loop runs between the two calls, so the first import cannot have reported yet.
    // Three paths in all give two layouts and one skipped file.
    menus().importPaths({second, files.filePath(QStringLiteral("absent.xml"))});
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(demo.layouts->layouts().size(), 2);
    EXPECT_EQ(view->workspace().importReport(),
              QStringLiteral("Imported 2 layouts.\n1 file had no SuperSource boxes in them."));
    // This gives a second importFinished the chance to arrive, so the count of 1 means one signal
    // for both calls.
    QCoreApplication::processEvents();
    EXPECT_EQ(done.size(), 1);
}

TEST_F(MenusTest, FiveHundredFilesImportWhileTheEventLoopTurns)
{
    const SuperSourceLayout a = SuperSourceTemplate::all().at(4);
    const QByteArray xml = H2RMacroImport::xmlMacro(a, 0).toUtf8();
    for (int i = 0; i < 500; ++i)
        writeFile(files.filePath(QStringLiteral("m%1.xml").arg(i, 3, 10, QLatin1Char('0'))), xml);
    int turns = 0;
    QTimer ticker;
    ticker.setInterval(1);
    // The ticker counts only while this thread's event loop runs, so an import that blocked the
    // thread throughout would leave turns at 0. The bound is just 1, as a fast machine may finish
    // early.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++turns; });
    ticker.start();
    QSignalSpy done(&menus(), &SuperSourceLayoutMenus::importFinished);
    menus().importPaths({files.path()});
    EXPECT_TRUE(demo.layouts->layouts().isEmpty()) << "the files are read away from the interface";
    ASSERT_TRUE(done.wait(30000));
    // The files differ only in name, m000 to m499, so equal contents must not be merged into one
    // layout.
    EXPECT_EQ(demo.layouts->layouts().size(), 500);
    EXPECT_GE(turns, 1);
    EXPECT_EQ(view->workspace().importReport(), QStringLiteral("Imported 500 layouts."));
}
