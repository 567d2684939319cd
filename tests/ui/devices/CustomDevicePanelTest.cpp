// The custom device panel and its command editor, over the custom device driver and socat
// listening as the device on loopback: the bytes socat dumps must be the editor's preview.
#include "DevicePanelRig.h"
#include "groups/CommandStore.h"
#include "support/TestSupport.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolView.h"
#include "ui/devices/CommandRow.h"
#include "ui/devices/CustomCommandEditor.h"
#include "ui/devices/CustomDeviceView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

TEST(CustomCommandEditor, TypedPayloadsPreviewAndGateSave)
{
    struct Case {
        int encoding;
        const char *typed;
        int terminator;
        bool save;
        const char *footer;
    };
    const Case cases[] = {
        {0, "PWR ON", 3, true, "PWR ON\\r\\n"},
        {1, "0D 0A 1", 0, false, "That isn't valid hex — it needs an even number of hex digits."},
        {1, "0D:0A,1B", 0, true, "\\r\\n\\x1B"},
        {2, "A\\qB", 0, false,
         "That escape isn't one this app understands. Use \\n \\r \\t \\0 \\\\ or \\xNN."},
        {2, "\\x41\\t", 1, true, "A\\t\\r"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        int saves = 0;
        CustomCommandEditor editor(CustomCommand{}, [&](const CustomCommand &) { ++saves; });
        editor.show();
        editor.encodingPicker()->setCurrentIndex(c.encoding);
        editor.terminatorPicker()->setCurrentIndex(c.terminator);
        QTest::keyClicks(editor.payloadField(), QString::fromUtf8(c.typed));
        EXPECT_EQ(editor.footerText()->text(), QString::fromUtf8(c.footer));
        EXPECT_EQ(editor.footerMark()->isVisible(), !c.save) << "the warning symbol leads a failure only";
        EXPECT_EQ(editor.saveButton()->isEnabled(), c.save);
        editor.saveButton()->click();
        EXPECT_EQ(saves, c.save ? 1 : 0);
    }
    CustomCommandEditor blank(CustomCommand{}, [](const CustomCommand &) {});
    blank.nameField()->clear();
    QTest::keyClicks(blank.nameField(), "   ");
    EXPECT_FALSE(blank.saveButton()->isEnabled());
    EXPECT_EQ(blank.delayLabel()->text(), "Delay after sending: 0.0s");
    blank.delayUp()->click();
    EXPECT_EQ(blank.delayLabel()->text(), "Delay after sending: 0.1s");
}

// socat listening as the device: it keeps a raw copy of what it receives in a file of its own,
// apart from its log, and relays the connection to its standard streams, through which the test
// answers. No shell answers for it: socat reads the escapes of a command line itself, so a shell
// given one broke off after "OK\r" and socat hung up, a race between the answer and the hang-up
// that a busy machine lost.
struct SocatDevice {
    QProcess process;
    QTemporaryDir folder;
    quint16 port = 0;

    bool start()
    {
        process.start("socat", {"-d", "-d", "-r", copy(), "TCP-LISTEN:0,bind=127.0.0.1,reuseaddr", "STDIO"});
        if (!process.waitForStarted())
            return false;
        // socat says when it listens; no probe connection, which it would take as its one peer. The
        // port of the system's choosing is read from the socket it holds.
        if (!QTest::qWaitFor([&] { return log().contains("listening on"); }, 60000))
            return false;
        port = TestSupport::awaitProcessPort(process, true).value_or(0);
        return port != 0;
    }
    QString log()
    {
        log_ += QString::fromLatin1(process.readAllStandardError());
        return log_;
    }
    // Answers "OK" once a whole line has come through socat.
    bool answerOnceALineArrives()
    {
        if (!QTest::qWaitFor([&] { return process.canReadLine(); }, 5000))
            return false;
        process.readLine();
        return process.write("OK\r\n") == 4;
    }
    ~SocatDevice()
    {
        process.kill();
        process.waitForFinished();
    }
    // The bytes socat received, as lower-case hex pairs.
    QString received() const
    {
        QFile file(copy());
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll().toHex(' ')) : QString();
    }

private:
    QString copy() const { return folder.filePath(QStringLiteral("received")); }
    QString log_;
};

struct CustomPanel : DevicePanelRig {
    CommandStore store;
    CustomDeviceView *panel = nullptr;
};

TEST_F(CustomPanel, ACommandReachesTheDeviceByteForByteAndItsAnswerIsShown)
{
    SocatDevice device;
    ASSERT_TRUE(device.start());
    RouterConnection row = record("Relay", RouterVendor::custom, device.port);
    CustomCommand power;
    power.name = "Power on";
    power.payload = "PWR ON";
    store.save(power, row.id);
    start(row, [] { return true; });
    panel = new CustomDeviceView(*controller, store);
    view.reset(panel);
    view->resize(1000, 640);
    view->show();
    settle();
    ASSERT_EQ(panel->rows().size(), 1);
    // The empty text stands in for the transcript exactly while it has no lines.
    EXPECT_EQ(panel->emptyTranscript()->isVisibleTo(panel), panel->transcript()->count() == 0);
    EXPECT_EQ(panel->transcript()->isVisibleTo(panel), panel->transcript()->count() > 0);
    CommandRow *first = panel->rows().first();
    EXPECT_EQ(first->previewLabel()->text(), "PWR ON\\r\\n");
    ASSERT_TRUE(first->sendButton()->isEnabled());
    QTest::mouseClick(first->sendButton(), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return device.received() == "50 57 52 20 4f 4e 0d 0a"; }))
        << device.received().toStdString();
    ASSERT_TRUE(device.answerOnceALineArrives());
    ASSERT_TRUE(until([&] {
        const auto items = panel->transcript()->findItems("← OK", Qt::MatchStartsWith);
        return !items.isEmpty();
    }));
    EXPECT_FALSE(panel->emptyTranscript()->isVisibleTo(panel));
    EXPECT_TRUE(panel->transcript()->isVisibleTo(panel));
    const auto received = panel->transcript()->findItems("← OK", Qt::MatchStartsWith).first();
    const auto sent = panel->transcript()->findItems("→ PWR", Qt::MatchStartsWith).first();
    EXPECT_NE(received->foreground().color(), sent->foreground().color());
    // Selected lines copy as text.
    panel->transcript()->clearSelection();
    sent->setSelected(true);
    received->setSelected(true);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    panel->transcript()->setFocus();
    QTest::keyClick(panel->transcript(), Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QApplication::clipboard()->text().split(u'\n');
    EXPECT_TRUE(copied.contains(sent->text()));
    EXPECT_TRUE(copied.contains(received->text()));
    const int resets = panel->transcriptResets();
    screenshot(panel, "custom");
    EXPECT_EQ(panel->transcriptResets(), resets);
}

// A payload that does not encode reads "Invalid" after the warning symbol, in the fault ink.
TEST_F(CustomPanel, AnInvalidPayloadShowsTheWarningSymbol)
{
    CustomCommand broken;
    broken.name = "Broken";
    broken.encoding = CustomCommand::Encoding::hex;
    broken.payload = "ZZ";
    ASSERT_FALSE(broken.wireBytes());
    CommandRow row(broken);
    row.setCommand(broken, true);
    row.show();
    EXPECT_EQ(row.previewLabel()->text(), "Invalid");
    const auto marks = row.sendButton()->findChildren<SymbolView *>();
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(marks.first()->symbol(), "exclamationmark.triangle");
    EXPECT_EQ(marks.first()->accessibleName(), "Payload won't encode");
    EXPECT_TRUE(marks.first()->isVisible());
    EXPECT_LT(marks.first()->x(), row.previewLabel()->x()) << "the symbol comes first";
    EXPECT_FALSE(row.sendButton()->isEnabled());
    CustomCommand fine = broken;
    fine.payload = "0D";
    row.setCommand(fine, true);
    EXPECT_FALSE(marks.first()->isVisible());
}

TEST_F(CustomPanel, AddEditDuplicateAndDeleteGoThroughTheStore)
{
    RouterConnection row = record("Relay", RouterVendor::custom, 1);
    controller = std::make_unique<RouterController>(row, nullptr, nullptr, nullptr);
    panel = new CustomDeviceView(*controller, store);
    view.reset(panel);
    view->show();
    EXPECT_TRUE(panel->emptyCommands()->isVisibleTo(panel));

    panel->addCommand();
    auto *editor = qobject_cast<CustomCommandEditor *>(panel->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->payloadField(), "PWR");
    editor->reject();
    settle();
    EXPECT_TRUE(store.commands(row.id).isEmpty());

    panel->addCommand();
    editor = qobject_cast<CustomCommandEditor *>(panel->presenter()->dialog());
    editor->saveButton()->click();
    settle();
    ASSERT_EQ(store.commands(row.id).size(), 1);
    EXPECT_EQ(store.commands(row.id).first().name, "New command");
    EXPECT_EQ(store.commands(row.id).first().terminator, CustomCommand::Terminator::crlf);
    // Offline: the row's button waits for the connection, its name and preview still show.
    EXPECT_FALSE(panel->rows().first()->sendButton()->isEnabled());

    const auto choose = [&](CommandRow *row, const QString &item) {
        QMenu *menu = row->moreButton()->menu();
        Q_EMIT menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->text() == item)
                action->trigger();
        }
        settle();
    };
    choose(panel->rows().first(), "Duplicate");
    ASSERT_EQ(panel->rows().size(), 2);
    EXPECT_EQ(store.commands(row.id).last().name, "New command copy");
    choose(panel->rows().first(), "Edit…");
    editor = qobject_cast<CustomCommandEditor *>(panel->presenter()->dialog());
    ASSERT_NE(editor, nullptr);
    editor->nameField()->setText("Lamp");
    editor->saveButton()->click();
    settle();
    EXPECT_EQ(store.commands(row.id).first().name, "Lamp");
    choose(panel->rows().first(), "Delete");
    ASSERT_EQ(store.commands(row.id).size(), 1);
    EXPECT_EQ(panel->rows().first()->command().name, "New command copy");
}

} // namespace
