// The deck panel driven as an operator would: transport buttons against a HyperDeck on loopback
// through the real driver, the running timecode on fake time, the timeline and the draft.
#include "DeckPanelRig.h"
#include "app/LookChecks.h"

#include "control/LiveReadout.h"
#include "ui/deck/DeckButton.h"
#include "ui/deck/DeckDisksCard.h"
#include "ui/deck/DeckPanelState.h"
#include "ui/deck/DeckRecordingCard.h"
#include "ui/deck/DeckTimelineCard.h"
#include "ui/deck/DeckTransportCard.h"
#include "ui/deck/RecordPrefixDraft.h"
#include "ui/deck/RecordPrefixField.h"
#include "ui/deck/RollingTimecode.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTElidedLabel.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

namespace {
QStringList clipLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("%1: CAM_%2.mov 00:00:%3:00 00:00:10:00")
                     .arg(i)
                     .arg(i, 4, 10, QChar(u'0'))
                     .arg(i % 60, 2, 10, QChar(u'0'));
    return lines;
}
} // namespace

// A long clip name at the window's smallest: cut in its middle, keeping both its ends, and the
// transport card keeps to the panel's width.
TEST_F(DeckPanelRig, ALongClipNameIsCutInItsMiddleAndLeavesTheCardItsWidth)
{
    decks.push_back(std::make_unique<HyperDeckFixture>());
    HyperDeckFixture &device = *decks.back();
    const QString name = QStringLiteral("Interview_Studio_B_Camera_Three_Wide_Take_0042_Final_Graded_For_"
                                        "Broadcast_Second_Edit_Approved_By_Producer.mov");
    device.clips = {QStringLiteral("1: ") + name + QStringLiteral(" 00:00:00:00 00:00:10:00")};
    device.transport.insert(QStringLiteral("clip id"), QStringLiteral("1"));
    const RouterConnection entry =
        addDeck(QStringLiteral("Long"), RouterVendor::blackmagicHyperDeck, device.port());
    RouterController &controller = *store->controller(entry);
    controller.connect();
    ASSERT_TRUE(runUntil([&] {
        return controller.isConnected() && controller.deviceConfig().raw.value("clips.reads") == "2";
    }));
    HyperDeckView &panel = open(controller, {680, 560});
    settle();
    DeckTransportCard &card = *panel.transportCard();
    ASSERT_TRUE(card.clipName()->isVisible());
    EXPECT_EQ(card.clipName()->fullText(), name);
    const QString shown = card.clipName()->text();
    EXPECT_TRUE(card.clipName()->isCut()) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(name.left(4)) && shown.endsWith(name.right(4))) << shown.toStdString();
    EXPECT_LE(card.width(), panel.width()) << "the card is widened by the name";
}

TEST_F(DeckPanelRig, EachTransportButtonSendsItsLine)
{
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    HyperDeckView &panel = open(controller);
    DeckTransportCard &card = *panel.transportCard();
    EXPECT_TRUE(card.button("Stop")->isLit()) << "a stopped deck lights Stop";
    const struct {
        const char *title;
        const char *line;
    } presses[] = {
        {"Previous clip", "goto: clip id: -1"},
        {"Rewind", "shuttle: speed: -800"},
        {"Stop", "stop"},
        {"Play", "play: loop: false single clip: false"},
        {"Fast forward", "shuttle: speed: 800"},
        {"Next clip", "goto: clip id: +1"},
        {"Record", "record"},
    };
    for (const auto &press : presses) {
        const qsizetype before = device.lines.size();
        QTest::mouseClick(card.button(press.title), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return device.lines.size() > before; })) << press.title;
        EXPECT_TRUE(device.lines.mid(before).contains(press.line))
            << press.title << ": " << device.lines.mid(before).join(" | ").toStdString();
    }
}

// "Record with a Name…" asks for the name: a typed name goes with the record command, trimmed;
// a blank one records under the prefix; Cancel sends nothing.
TEST_F(DeckPanelRig, RecordWithANameSendsTheTrimmedNameOrNone)
{
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    HyperDeckView &panel = open(controller);
    DeckTransportCard &card = *panel.transportCard();
    ASSERT_TRUE(card.onRecordWithName);
    const auto ask = [&]() -> QDialog * {
        card.onRecordWithName();
        settle();
        return panel.presenter()->dialog();
    };
    const auto buttonOf = [](QDialog *dialog, const QString &text) -> QPushButton * {
        for (QPushButton *button : dialog->findChildren<QPushButton *>())
            if (button->text() == text)
                return button;
        return nullptr;
    };
    const struct {
        const char *typed;
        const char *line;
    } takes[] = {{" \tScene 4 take 2 ", "record: name: Scene 4 take 2"}, {"  ", "record"}};
    for (const auto &take : takes) {
        QDialog *dialog = ask();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Name this take");
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("takeName"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromUtf8(take.typed));
        const qsizetype before = device.lines.size();
        QTest::mouseClick(buttonOf(dialog, QStringLiteral("Record")), Qt::LeftButton);
        ASSERT_TRUE(runUntil([&] { return device.lines.mid(before).contains(take.line); }))
            << take.typed << ": " << device.lines.mid(before).join(" | ").toStdString();
        settle();
        EXPECT_FALSE(panel.presenter()->isPresented());
        device.transport["status"] = "stopped";
        device.write(device.transportBlock(508));
        ASSERT_TRUE(
            runUntil([&] { return controller.deviceConfig().raw.value("transport.status") == "stopped"; }));
    }
    QDialog *dialog = ask();
    ASSERT_NE(dialog, nullptr);
    const qsizetype before = device.lines.size();
    QTest::mouseClick(buttonOf(dialog, QStringLiteral("Cancel")), Qt::LeftButton);
    runUntil([] { return false; }, 300);
    EXPECT_EQ(device.lines.mid(before).filter(QStringLiteral("record")).size(), 0);
    EXPECT_FALSE(panel.presenter()->isPresented());
}

TEST_F(DeckPanelRig, RecordWhileRecordingSendsNothingAndLoopRestartsPlay)
{
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    HyperDeckView &panel = open(controller);
    DeckTransportCard &card = *panel.transportCard();

    device.transport["status"] = "record";
    device.write(device.transportBlock(508));
    ASSERT_TRUE(
        runUntil([&] { return controller.deviceConfig().raw.value("transport.status") == "record"; }));
    settle();
    EXPECT_TRUE(card.button("Record")->isLit());
    const qsizetype before = device.lines.size();
    QTest::mouseClick(card.button("Record"), Qt::LeftButton);
    runUntil([] { return false; }, 300);
    EXPECT_EQ(device.lines.mid(before).count("record"), 0);

    device.transport["status"] = "play";
    device.write(device.transportBlock(508));
    ASSERT_TRUE(runUntil([&] { return controller.deviceConfig().raw.value("transport.status") == "play"; }));
    settle();
    const qsizetype mark = device.lines.size();
    card.loopSwitch()->click();
    ASSERT_TRUE(
        runUntil([&] { return device.lines.mid(mark).contains("play: loop: true single clip: false"); }));
    // The play options are footnotes to the transport, in the secondary colour.
    for (QCheckBox *option : {card.loopSwitch(), card.singleSwitch()}) {
        EXPECT_EQ(option->palette().color(QPalette::WindowText),
                  SystemColors::current(SystemColor::secondaryLabel))
            << option->text().toStdString();
        EXPECT_EQ(option->font().pixelSize(), Font::vtFootnote().pixelSize());
    }
}

// While the deck records, the timecode is drawn in the fault ink; otherwise in the label colour.
TEST_F(DeckPanelRig, TheTimecodeReadsInTheFaultInkWhileRecording)
{
    RouterController &controller = demoDeck();
    HyperDeckView &panel = open(controller);
    RollingTimecode &readout = *panel.transportCard()->timecode();
    controller.readout()->setTimecode("10:00:00:00");
    settle();
    // The pixels of the digits drawn in red: the fault ink, not the label colour.
    const auto reddened = [&] {
        const QImage image = readout.grab().toImage();
        int red = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor pixel = image.pixelColor(x, y); pixel.red() > pixel.green() + 80)
                    ++red;
        return red;
    };
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        ThemeManager::shared().setTheme(theme);
        readout.setTransport(HyperDeckConfig::Transport::record);
        settle();
        EXPECT_GT(reddened(), 20) << "recording";
        readout.setTransport(HyperDeckConfig::Transport::play);
        settle();
        EXPECT_EQ(reddened(), 0) << "playing";
    }
    ThemeManager::shared().setTheme(AppTheme::light);
    settle();
}

// The readout runs on its own schedule, on fake time: 30 times a second from each report while the
// transport moves (the first tick a whole period after the report), once an hour while it stands.
TEST_F(DeckPanelRig, TimecodeRollsThirtyTimesASecondAndAStillDeckOnceAnHour)
{
    RouterController &controller = demoDeck();
    HyperDeckView &panel = open(controller);
    RollingTimecode &readout = *panel.transportCard()->timecode();
    LiveReadout &live = *controller.readout();
    const auto after = [&](qint64 ms) {
        for (qint64 spent = 0; spent < ms; ++spent) {
            clock.advance(1);
            QCoreApplication::processEvents();
        }
    };

    // Still: the reported text as it came, redrawn only by a report or after an hour.
    live.setTimecode("10:00:00:00");
    settle();
    EXPECT_EQ(readout.text(), "10:00:00:00");
    EXPECT_EQ(readout.scheduleMs(), 3600 * 1000);
    const int still = readout.repaints();
    after(5000);
    EXPECT_EQ(readout.repaints(), still);

    readout.setTransport(HyperDeckConfig::Transport::play);
    EXPECT_EQ(readout.scheduleMs(), 1000 / 30);
    live.setTimecode("10:00:00:01");
    live.setTimecode("10:00:00:00");
    QCoreApplication::processEvents();
    const int rolling = readout.repaints();
    after(65);
    EXPECT_EQ(readout.text(), "10:00:00:00") << "the ticks at 33 ms: 0.8 of a frame";
    after(1);
    EXPECT_EQ(readout.text(), "10:00:00:01") << "the tick at 66 ms: 1.6 frames";
    after(500 - 66);
    EXPECT_EQ(readout.text(), "10:00:00:12");
    EXPECT_EQ(readout.repaints() - rolling, 12) << "one repaint for each new frame, none for the other ticks";
    after(2000);
    EXPECT_EQ(readout.text(), "10:00:00:00") << "two seconds without a report stops the run";
    live.setTimecode("23:59:59:24");
    after(100);
    EXPECT_EQ(readout.text(), "00:00:00:01");

    readout.setTransport(HyperDeckConfig::Transport::stopped);
    EXPECT_EQ(readout.scheduleMs(), 3600 * 1000);
    EXPECT_EQ(readout.text(), "23:59:59:24");
    panel.hide();
    EXPECT_EQ(readout.scheduleMs(), 0) << "a readout not shown keeps no schedule";
}

TEST_F(DeckPanelRig, TimecodeReportsRedrawNothingButTheReadout)
{
    RouterController &controller = demoDeck();
    HyperDeckView &panel = open(controller);
    const int derivations = panel.derivations();
    const int decodes = panel.timelineCache().decodes();
    for (int i = 0; i < 20; ++i) {
        controller.readout()->setTimecode(QStringLiteral("01:00:00:%1").arg(i, 2, 10, QChar(u'0')));
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(panel.derivations(), derivations);
    EXPECT_EQ(panel.timelineCache().decodes(), decodes);
    EXPECT_EQ(panel.transportCard()->timecode()->text(), "01:00:00:19");
}

TEST_F(DeckPanelRig, TimelineCapsLongListsFollowsTheCurrentClipAndGoesToAClickedOne)
{
    decks.push_back(std::make_unique<HyperDeckFixture>());
    HyperDeckFixture &device = *decks.back();
    device.clips = clipLines(12);
    const RouterConnection entry = addDeck("3 Deck", RouterVendor::blackmagicHyperDeck, device.port());
    RouterController &controller = *store->controller(entry);
    controller.connect();
    ASSERT_TRUE(runUntil([&] {
        return controller.isConnected() && controller.deviceConfig().raw.value("clips.reads") == "2";
    }));
    HyperDeckView &panel = open(controller);
    DeckTimelineCard &timeline = *panel.timelineCard();
    EXPECT_EQ(timeline.model()->rowCount(), 12);
    EXPECT_EQ(timeline.list()->height(), 9 * DeckTimelineCard::rowHeight());
    EXPECT_EQ(timeline.sourceLabel()->text(), "Slot 1 · Disk 1 · 12 clips");
    const int decodes = panel.timelineCache().decodes();

    device.transport["clip id"] = "12";
    device.write(device.transportBlock(508));
    ASSERT_TRUE(runUntil([&] { return controller.deviceConfig().raw.value("transport.clip id") == "12"; }));
    settle();
    EXPECT_EQ(panel.timelineCache().decodes(), decodes) << "the same list is not decoded again";
    const QRect row = timeline.list()->visualRect(timeline.model()->index(11));
    EXPECT_TRUE(timeline.list()->viewport()->rect().contains(row))
        << "the current clip is scrolled into view";

    const qsizetype before = device.lines.size();
    QTest::mouseClick(timeline.list()->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(runUntil([&] { return device.lines.mid(before).contains("goto: clip id: 12"); }));
    shoot(panel, "twelve-clips");
}

// While the deck reads another slot than the list came from, the card says so, led by its symbol.
TEST_F(DeckPanelRig, AStaleTimelineSaysSoWithItsSymbol)
{
    RouterController &controller = fixtureDeck();
    DeckTimelineCard card(controller);
    card.QWidget::show();
    const QMap<QString, QString> config{{"transport.slot id", "2"}, {"clips.slot", "1"}};
    DeckPanelState state;
    state.controller = &controller;
    state.config = &config;
    state.connected = true;
    card.show(state);
    EXPECT_EQ(card.staleLabel()->text(), "Reading slot 2…");
    EXPECT_TRUE(card.staleLabel()->isVisible());
    const auto *mark = card.staleLabel()->parentWidget()->findChild<SymbolView *>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->symbol(), "arrow.trianglehead.2.clockwise");
    EXPECT_TRUE(mark->isVisible());
    LookChecks::expectSymbolsFromTheIconTable(&card);
}

// With remote control off the warning's "Enable remote" is the prominent button, in both themes.
TEST_F(DeckPanelRig, RemoteOffOffersAProminentEnableRemote)
{
    const LookChecks::DesignStyle style;
    decks.push_back(std::make_unique<HyperDeckFixture>());
    HyperDeckFixture &device = *decks.back();
    device.remoteEnabled = false;
    const RouterConnection entry = addDeck("3 Deck", RouterVendor::blackmagicHyperDeck, device.port());
    RouterController &controller = *store->controller(entry);
    controller.connect();
    ASSERT_TRUE(runUntil([&] {
        return controller.isConnected() && controller.deviceConfig().raw.value("remote.enabled") == "false";
    }));
    HyperDeckView &panel = open(controller);
    ASSERT_TRUE(panel.transportCard()->remoteWarning()->isVisible());
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        ThemeManager::shared().setTheme(theme);
        settle();
        EXPECT_EQ(LookChecks::expectTextsInTheirRoles(&panel), 1) << "Enable remote";
    }
    ThemeManager::shared().setTheme(AppTheme::light);
    settle();
    // Pressed, it asks the deck to take remote control.
    QPushButton *enable = nullptr;
    for (QPushButton *button : panel.transportCard()->remoteWarning()->findChildren<QPushButton *>())
        if (button->text() == u"Enable remote")
            enable = button;
    ASSERT_NE(enable, nullptr);
    const qsizetype before = device.lines.size();
    QTest::mouseClick(enable, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return device.lines.mid(before).contains("remote: enable: true"); }));
}

// The heading's source fits its room: whole in a wide panel, and in the panel of the smallest
// window (940 x 560) shortened in the middle, so that the slot it names and the clip count stay.
TEST_F(DeckPanelRig, TimelineHeadingKeepsTheSlotItNames)
{
    RouterController &controller = demoDeck();
    controller.setDeviceSetting(QStringLiteral("command"), QStringLiteral("refresh"));
    ASSERT_TRUE(
        runUntil([&] { return controller.deviceConfig().raw.contains(QStringLiteral("clips.slot")); }));
    const QString whole = QStringLiteral("Slot 1 · VANTREL_SSD_1 · 4 clips");
    for (const int width : {1100, 640}) {
        SCOPED_TRACE(width);
        HyperDeckView &panel = open(controller, QSize(width, 500));
        const QLabel &source = *panel.timelineCard()->sourceLabel();
        ASSERT_TRUE(source.isVisible());
        const QString shown = source.text();
        EXPECT_LE(source.fontMetrics().horizontalAdvance(shown), source.contentsRect().width())
            << shown.toStdString() << " is cut where it is drawn";
        if (width == 1100) {
            EXPECT_EQ(shown, whole);
        } else {
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Slot 1 · ")) &&
                        shown.endsWith(QStringLiteral(" · 4 clips")))
                << shown.toStdString();
            EXPECT_EQ(source.toolTip(), whole);
        }
    }
}

TEST_F(DeckPanelRig, PressingAMountedSlotRowMakesItActiveAndOnlyMountedRowsPress)
{
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    HyperDeckView &panel = open(controller);
    DeckDisksCard &card = *panel.disksCard();
    ASSERT_EQ(card.rows().size(), 2);
    EXPECT_EQ(card.rows().at(1)->toolTip(), "Make slot 2 active");
    // The active slot is selected again too: the deck may have been switched on its front panel.
    for (int slot : {2, 1}) {
        QTest::mouseClick(card.rows().at(slot - 1), Qt::LeftButton);
        const QString line = QStringLiteral("slot select: slot id: %1").arg(slot);
        EXPECT_TRUE(runUntil([&] { return device.lines.contains(line); })) << slot;
    }

    device.slotStatus[2] = "error";
    device.write("502 slot info:\nslot id: 2\nstatus: error\n\n");
    ASSERT_TRUE(runUntil([&] { return card.rows().size() == 2 && !card.rows().at(1)->isEnabled(); }));
    EXPECT_EQ(card.rows().at(1)->toolTip(), "Disk error");
    EXPECT_TRUE(card.rows().at(0)->isEnabled());
}

TEST_F(DeckPanelRig, ADraftLeftInTheFieldIsCommittedOnceOnFocusLoss)
{
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    HyperDeckView &panel = open(controller);
    QLineEdit *field = panel.recordingCard()->prefixField()->lineEdit();
    EXPECT_EQ(field->text(), "CAM");
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, "NEWS  ");
    EXPECT_EQ(panel.prefixDraft().text(), "NEWS  ");
    panel.timelineCard()->refreshButton()->setFocus();
    field->clearFocus();
    ASSERT_TRUE(runUntil([&] { return device.lines.contains("configuration: record prefix: NEWS"); }));
    runUntil([] { return false; }, 300);
    EXPECT_EQ(device.count("configuration: record prefix: NEWS"), 1);
    EXPECT_FALSE(panel.prefixDraft().text());
}

TEST_F(DeckPanelRig, ADraftIsSentOnlyWhenItDiffersFromTheReportedPrefix)
{
    RouterController &reporting = fixtureDeck();
    HyperDeckFixture &withCam = *decks.front();
    RecordPrefixDraft draft;
    draft.setText("CAM \t ");
    draft.commit(reporting);
    EXPECT_FALSE(draft.text());
    // A real change afterwards goes out alone, so nothing was sent for the unchanged draft.
    draft.setText("NEWS");
    draft.commit(reporting);
    ASSERT_TRUE(runUntil([&] { return withCam.lines.contains("configuration: record prefix: NEWS"); }));
    EXPECT_EQ(withCam.count("configuration: record prefix: CAM"), 0);

    decks.push_back(std::make_unique<HyperDeckFixture>());
    HyperDeckFixture &silent = *decks.back();
    silent.configuration.clear();
    RouterController &quiet =
        *store->controller(addDeck("4 Deck", RouterVendor::blackmagicHyperDeck, silent.port()));
    quiet.connect();
    ASSERT_TRUE(runUntil(
        [&] { return quiet.isConnected() && quiet.deviceConfig().raw.value("clips.reads") == "2"; }));
    ASSERT_FALSE(quiet.deviceConfig().raw.contains("config.record prefix"));
    draft.setText("CAM");
    draft.commit(quiet);
    EXPECT_TRUE(runUntil([&] { return silent.lines.contains("configuration: record prefix: CAM"); }));
}

TEST_F(DeckPanelRig, ARecordPrefixDraftCommitsOnlyARealChange)
{
    RouterController &controller = fixtureDeck();
    HyperDeckFixture &device = *decks.front();
    RecordPrefixDraft draft;
    draft.commit(controller);
    draft.setText("   ");
    draft.commit(controller);
    EXPECT_FALSE(draft.text());
    // A real change afterwards is the deck's only prefix line, so neither commit sent anything.
    draft.setText("NEWS");
    draft.commit(controller);
    ASSERT_TRUE(runUntil([&] { return device.lines.contains("configuration: record prefix: NEWS"); }));
    const auto prefixLines = std::ranges::count_if(
        device.lines, [](const QString &line) { return line.startsWith("configuration: record prefix:"); });
    EXPECT_EQ(prefixLines, 1);
}

// A slot row follows the text size, and leaves room for "· Write-protected" only on a slot that
// is write-protected.
TEST(DeckSlotRow, SizesFollowTheTextAndTheSuffixTakesRoomOnlyWhenShown)
{
    const QString name = QString(QStringLiteral("Long card name ")).repeated(8);
    const DeckSlot open = DeckSlot::read({{"slot.1.status", "mounted"}, {"slot.1.volume name", name}}, 1);
    const DeckSlot locked = DeckSlot::read(
        {{"slot.1.status", "mounted"}, {"slot.1.volume name", name}, {"slot.1.blocked", "true"}}, 1);
    DeckSlotRow plain(open);
    DeckSlotRow guarded(locked);
    const QFontMetricsF note(Font::vtFootnote());
    const double room = 300;
    EXPECT_GT(note.horizontalAdvance(plain.shownSecondLine(room)), room - 20) << "no room kept for a suffix";
    EXPECT_LE(note.horizontalAdvance(guarded.shownSecondLine(room)) + 4 +
                  note.horizontalAdvance(QStringLiteral("· Write-protected")),
              room);

    const int standard = plain.sizeHint().height();
    const double mark = DeckSlotRow::markSide();
    TypeScale::shared().setFactor(1.5);
    EXPECT_GT(plain.sizeHint().height(), standard);
    EXPECT_GT(DeckSlotRow::markSide(), mark);
    TypeScale::shared().setFactor(1);
    EXPECT_EQ(plain.sizeHint().height(), standard);
}
