// The add sheet: discovery while it is open, adding announced devices one at a time or all at
// once, the tiles, and every way out cancelling what runs.
#include "SheetFixture.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/ConfirmRackSheet.h"
#include "ui/adddevice/FoundCard.h"
#include "ui/adddevice/FoundRow.h"
#include "ui/adddevice/FoundSection.h"
#include "ui/adddevice/SearchField.h"
#include "ui/adddevice/TypeSection.h"
#include "ui/adddevice/TypeTile.h"
#include "ui/design/Spinner.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

using Device = RouterDiscovery::Device;

// Runs the whole add sheet against in-process discovery, a hand-driven clock and loopback
// listeners. An announced device is resolved first, then either saved and shown on the receipt,
// opened as an entry that already exists, or handed to the details form when it does not answer.
// The sheet's path tells which stage is showing and is empty on the first screen. Resolving
// finishes through the event loop, so tests wait on a condition after starting an add, and they
// use bonjour.hold() and release() to stop in the middle of one.
class Sheet : public SheetFixture { };

TEST(SheetSize, FollowsTheWindowHeight)
{
    // The add sheet stands 80 below the window's height, 760 giving 680, but not under 420: a
    // window of 480 would give 400.
    EXPECT_EQ(AddDeviceSheet::sheetSize(760), QSize(600, 680));
    EXPECT_EQ(AddDeviceSheet::sheetSize(480), QSize(600, 420));
    EXPECT_EQ(AddDeviceSheet::sheetSize(800), QSize(600, 720)) << "the height when no window publishes one";
    // The rack sheet has a floor and a ceiling, 360 for a window of 300 and 600 for one of 1000.
    EXPECT_EQ(ConfirmRackSheet::sheetSize(300), QSize(620, 360));
    EXPECT_EQ(ConfirmRackSheet::sheetSize(1000), QSize(620, 600));
}

TEST_F(Sheet, ListensForThreeSecondsThenSaysNothingAnnounced)
{
    EXPECT_TRUE(sheet->discovery().isBrowsing());
    QLabel *stand = sheet->foundSection()->standLabel();
    EXPECT_EQ(stand->text(), QStringLiteral("Listening for Blackmagic devices on this subnet"));
    // The clock is moved by hand, so both sides of the limit are checked without waiting: at 2999
    // ms the sheet still listens, one more and it has settled.
    clock.advance(2999);
    EXPECT_FALSE(sheet->discoverySettled());
    clock.advance(1);
    EXPECT_TRUE(sheet->discoverySettled());
    EXPECT_TRUE(stand->text().startsWith(QStringLiteral("Nothing announced itself.")));

    // Settling only changes the wording. Browsing goes on, and a device that turns up later still
    // takes the place of the message.
    announce({announcement(QStringLiteral("Studio Hub"))});
    EXPECT_FALSE(stand->isVisibleTo(sheet.get()));
    ASSERT_EQ(sheet->foundSection()->card()->rows().size(), 1);
}

TEST_F(Sheet, ClearButtonFollowsTheSearchText)
{
    SearchField *search = sheet->searchField();
    EXPECT_FALSE(search->clearButton()->isVisibleTo(search));
    // A single space counts as text, because the button must be there to clear whatever the field
    // holds.
    search->field()->setText(QStringLiteral(" "));
    EXPECT_TRUE(search->clearButton()->isVisibleTo(search));
    search->clearButton()->click();
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_FALSE(search->clearButton()->isVisibleTo(search));
}

TEST_F(Sheet, OnePressAddsTheAnnouncedDeviceWithItsUnitAndShowsTheReceipt)
{
    // The listener is bound to the name before the announcement, so the name resolves from the
    // moment it is listed.
    const ConnectionEndpoint::HostPort at = answering(QStringLiteral("Studio Hub"));
    announce({announcement(QStringLiteral("Studio Hub"), QStringLiteral("_videohub._tcp"),
                           QStringLiteral("7C2E0D0A1B2C"))});
    FoundRow *row = sheet->foundSection()->card()->rows().value(0);
    ASSERT_NE(row, nullptr);
    row->click();
    // Read straight after the click, before the event loop runs again, so the press must show its
    // effect at once.
    EXPECT_EQ(sheet->resolving(), QStringLiteral("Studio Hub"));
    EXPECT_TRUE(row->spinner()->isVisibleTo(row)) << "a spinner in place of the plus";
    // The spinner should turn only while it is really on screen, so its motion is compared with
    // the row's actual visibility.
    EXPECT_EQ(row->spinner()->isTurning(), row->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([this] { return onReceipt(); }));

    ASSERT_EQ(store->connections().size(), 1);
    const RouterConnection added = store->connections().first();
    EXPECT_EQ(added.name, QStringLiteral("Studio Hub"));
    EXPECT_EQ(added.vendor, RouterVendor::blackmagicVideohub);
    // The address and port are those the name resolved to. The listener's port is a random free
    // one, so using the type's standard port would show up here.
    EXPECT_EQ(added.host, at.host);
    EXPECT_EQ(added.port, at.port);
    EXPECT_EQ(added.bonjourName, QStringLiteral("Studio Hub"));
    EXPECT_EQ(added.bonjourType, QStringLiteral("_videohub._tcp"));
    // The unit's id comes from the announcement's text record, with the type's prefix put in
    // front.
    EXPECT_EQ(added.hardwareID, QStringLiteral("videohub-uid:7C2E0D0A1B2C"));
    EXPECT_EQ(sheet->flow().added(), QList<QUuid>{added.id});
    EXPECT_EQ(sheet->flow().lastOrigin(), AddDeviceFlow::Origin::door);
    EXPECT_EQ(sheet->resolving(), std::nullopt);
    EXPECT_EQ(sheet->title(), QStringLiteral("1 Added"));
    // The device is saved by now, so the receipt offers no way back into adding it.
    EXPECT_FALSE(sheet->backButton()->isVisibleTo(sheet.get()));
}

TEST_F(Sheet, ASavedDeviceIsOpenedInsteadOfAddedAgain)
{
    // Announced under a new name, but answering at a saved device's address and port.
    const ConnectionEndpoint::HostPort at = answering(QStringLiteral("Studio Hub"));
    // The saved entry is given no service name, so the announcement alone does not reveal the
    // match. It is found only once the name resolves to the same host and port.
    const RouterConnection known =
        saved(QStringLiteral("Rack Hub"), RouterVendor::blackmagicVideohub, at.host, at.port);
    announce({announcement(QStringLiteral("Studio Hub"))});
    sheet->add(listed(QStringLiteral("Studio Hub")));
    // The sheet closes by itself, having selected the saved entry, and counts as accepted although
    // nothing was added.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sheet->isVisible(); }));
    EXPECT_EQ(sheet->result(), QDialog::Accepted);
    EXPECT_EQ(store->selection(), SidebarSelection::device(known.id));
    EXPECT_EQ(store->connections().size(), 1) << "nothing added";
    EXPECT_TRUE(sheet->flow().added().isEmpty());
}

TEST_F(Sheet, OpenOnAnAlreadySavedDeviceSelectsItAndCloses)
{
    RouterConnection known =
        device(QStringLiteral("Rack Hub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    // Here the service name matches, so the device is known as saved on being announced. No
    // listener is needed.
    known.bonjourName = QStringLiteral("Studio Hub");
    store->add(known);
    announce({announcement(QStringLiteral("Studio Hub"))});
    EXPECT_EQ(sheet->foundSection()->standLabel()->text(),
              QStringLiteral("The one device announcing itself is already in your sidebar."));
    auto *toggle = sheet->foundSection()->findChild<QToolButton *>();
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->text(), QStringLiteral("1 already in your sidebar"));
    // The fold has to be opened before its Open button is looked for.
    toggle->click();
    QPushButton *open = nullptr;
    // The button is picked out by its text, so a change of wording has to be made here too.
    for (QPushButton *button : sheet->foundSection()->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Open"))
            open = button;
    }
    ASSERT_NE(open, nullptr);
    open->click();
    EXPECT_EQ(store->selection(), SidebarSelection::device(known.id));
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(sheet->discovery().isBrowsing());
}

TEST_F(Sheet, ADeviceThatDoesNotAnswerOpensTheDetailsWithItsNoticeAndStandardPort)
{
    // No listener is bound to this name, so the add must run out of time and fall back to the
    // form.
    announce({announcement(QStringLiteral("Deck A"), QStringLiteral("_hyperdeck_ctrl._tcp"),
                           QStringLiteral("4A7F00C3D2E1"))},
             QStringLiteral("_hyperdeck_ctrl._tcp"));
    sheet->add(listed(QStringLiteral("Deck A")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sheet->path().isEmpty(); }));
    ASSERT_EQ(sheet->path().size(), 1);
    const AddDeviceSeed seed = std::get<AddStages::Details>(sheet->path().first()).seed;
    // The form keeps what the announcement did tell, the type and the unit's id. The address stays
    // empty and the port is the type's standard one, since nothing was resolved.
    EXPECT_TRUE(seed.draft.host.isEmpty());
    EXPECT_EQ(seed.draft.port, 9993);
    EXPECT_EQ(seed.draft.vendor, RouterVendor::blackmagicHyperDeck);
    EXPECT_EQ(seed.draft.hardwareID, QStringLiteral("hyperdeck-uid:4A7F00C3D2E1"));
    EXPECT_TRUE(seed.fromDiscovery);
    // The name was taken from the device, not made up by the sheet, so no automatic name is noted.
    // For a tile it is set.
    EXPECT_EQ(seed.autoName, std::nullopt);
    EXPECT_EQ(seed.unreachableNotice,
              QStringLiteral("Announced as Deck A but it did not answer a connection in 5 "
                             "seconds. Type its address, or add it later."));
    EXPECT_TRUE(store->connections().isEmpty());
    EXPECT_TRUE(sheet->skipped().isEmpty()) << "a single add lists nothing as unreachable";
    EXPECT_TRUE(sheet->backButton()->isVisibleTo(sheet.get()));
}

TEST_F(Sheet, ABatchNamesUniquelySkipsTakenHostsAndIsOneUndoStep)
{
    // Takes the name of the first announced device at an unrelated host, so the two are different
    // devices that need different names.
    saved(QStringLiteral("Studio Videohub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.9.9.9"));
    answering(QStringLiteral("Studio Videohub"), QStringLiteral("127.0.0.1"));
    answering(QStringLiteral("Studio Videohub 2"), QStringLiteral("127.0.0.2"));
    // A third resolves to the first one's host, a fourth does not answer at all.
    bonjour.setAddress(QStringLiteral("Studio Videohub 3"), IpVersion::v4,
                       {QStringLiteral("127.0.0.1"), listeners.front()->serverPort()});
    announce({announcement(QStringLiteral("Studio Videohub")),
              announcement(QStringLiteral("Studio Videohub 2")),
              announcement(QStringLiteral("Studio Videohub 3")), announcement(QStringLiteral("Silent Hub"))});
    // All four count as new. The saved entry shares only its display name with one of them, and
    // that is not a match.
    EXPECT_EQ(sheet->foundSection()->addAllButton()->text(), QStringLiteral("Add All 4"));

    sheet->addAll();
    ASSERT_TRUE(sheet->batch().has_value());
    // The longer limit leaves room for the batch to give up on the silent device before it
    // finishes.
    ASSERT_TRUE(QTest::qWaitFor([this] { return onReceipt(); }, 10000));

    QStringList names;
    for (const RouterConnection &entry : store->connections())
        names.append(entry.name);
    // The first device finds its name taken and becomes "Studio Videohub 2". That takes the second
    // device's own name, so it becomes "Studio Videohub 2 2". The third leads to the first one's
    // host and port and is left out.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Studio Videohub"), QStringLiteral("Studio Videohub 2"),
                           QStringLiteral("Studio Videohub 2 2")}));
    // Only the display name is altered. The service name stays as announced, since it is what
    // finds the device again.
    EXPECT_EQ(store->connections().at(1).bonjourName, QStringLiteral("Studio Videohub"));
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Add 2 Devices"));
    // Only the device that did not answer is listed as skipped. The one left out as a duplicate is
    // not.
    ASSERT_EQ(sheet->skipped().size(), 1);
    EXPECT_EQ(sheet->skipped().first().serviceName, QStringLiteral("Silent Hub"));
    EXPECT_EQ(sheet->batch(), std::nullopt);
    EXPECT_EQ(sheet->title(), QStringLiteral("2 Added"));
}

TEST_F(Sheet, StopDuringTheSecondResolveSavesNothingOfTheBatch)
{
    answering(QStringLiteral("Hub A"), QStringLiteral("127.0.0.1"));
    answering(QStringLiteral("Hub B"), QStringLiteral("127.0.0.2"));
    answering(QStringLiteral("Hub C"), QStringLiteral("127.0.0.3"));
    announce({announcement(QStringLiteral("Hub A")), announcement(QStringLiteral("Hub B")),
              announcement(QStringLiteral("Hub C"))});
    // Let the background resolutions of the list finish first.
    ASSERT_TRUE(QTest::qWaitFor([this] { return listed(QStringLiteral("Hub C")).host.has_value(); }));
    // Listing the devices already made requests of its own, so the batch's requests are counted
    // from here.
    const qsizetype before = bonjour.requests().size();
    // Holding keeps answers back. Releasing and holding again lets Hub A's answer through and
    // catches the next request, Hub B's, so the batch stands at exactly one done.
    bonjour.hold();
    sheet->addAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bonjour.requests().size() == before + 1; }));
    bonjour.release();
    bonjour.hold();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bonjour.requests().size() == before + 2; }));
    EXPECT_EQ(sheet->batch()->done, 1);
    // The stop comes while Hub B is still waiting, and its answer arrives only after that. Hub A
    // had resolved but must not be saved either, because a batch is saved as a whole.
    sheet->stopAdding();
    bonjour.release();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !sheet->batch(); }));
    EXPECT_TRUE(store->connections().isEmpty());
    EXPECT_TRUE(sheet->path().isEmpty());
    EXPECT_TRUE(sheet->skipped().isEmpty());
}

TEST_F(Sheet, ClosingMidAddCancelsItAndALateAnswerSavesNothing)
{
    answering(QStringLiteral("Studio Hub"));
    announce({announcement(QStringLiteral("Studio Hub"))});
    // Keeps the request open, so the sheet is closed in the middle of an add.
    bonjour.hold();
    sheet->add(listed(QStringLiteral("Studio Hub")));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !bonjour.requests().isEmpty(); }));
    sheet->reject();
    EXPECT_FALSE(sheet->discovery().isBrowsing());
    // The sheet is destroyed before the answer is let go, so the answer comes back to nobody. The
    // short wait gives it time to do harm if the add was not cancelled.
    sheet.reset();
    bonjour.release();
    QTest::qWait(50);
    EXPECT_TRUE(store->connections().isEmpty());
}

TEST_F(Sheet, ATileOpensTheDetailsForAFreshRecordOfItsType)
{
    // With 01 and 03 taken the fresh record must fill the gap as 02, not continue at 04.
    saved(QStringLiteral("ATEM 01"), RouterVendor::blackmagicATEM);
    saved(QStringLiteral("ATEM 03"), RouterVendor::blackmagicATEM);
    QList<TypeTile *> tiles = sheet->typeSection()->visibleTiles();
    // With an empty search each type has its tile, so this number changes when a type is added or
    // removed.
    EXPECT_EQ(tiles.size(), 22);
    const auto atem = std::find_if(tiles.cbegin(), tiles.cend(), [](TypeTile *tile) {
        return tile->type() == RouterVendor::blackmagicATEM;
    });
    ASSERT_NE(atem, tiles.cend());
    (*atem)->click();
    ASSERT_EQ(sheet->path().size(), 1);
    const AddDeviceSeed seed = std::get<AddStages::Details>(sheet->path().first()).seed;
    EXPECT_EQ(seed.draft.name, QStringLiteral("ATEM 02"));
    // Equal to the draft's name, which marks the name as made by the sheet rather than chosen.
    EXPECT_EQ(seed.autoName, QStringLiteral("ATEM 02"));
    EXPECT_EQ(seed.draft.port, 9910);
    EXPECT_TRUE(seed.draft.host.isEmpty());
    EXPECT_FALSE(seed.fromDiscovery);
    EXPECT_TRUE(seed.focusAddress);

    sheet->searchField()->setText(QStringLiteral("xc"));
    // The tiles are asked for again, as the earlier list was taken before the search narrowed
    // them.
    tiles = sheet->typeSection()->visibleTiles();
    ASSERT_EQ(tiles.size(), 1);
    EXPECT_EQ(tiles.first()->type(), RouterVendor::canonController);
}

TEST_F(Sheet, AddAnotherOnTheReceiptFollowsTheLastRoad)
{
    RouterConnection hub = saved(QStringLiteral("Videohub 01"), RouterVendor::blackmagicVideohub,
                                 QStringLiteral("10.0.0.21"), 9991);
    sheet->flow().record(hub, AddDeviceFlow::Origin::form);
    sheet->setPath({AddStages::Receipt{}});
    sheet->receiptChosen(AddDeviceSheet::ReceiptAction::addAnother);
    ASSERT_EQ(sheet->path().size(), 1);
    const AddDeviceSeed seed = std::get<AddStages::Details>(sheet->path().first()).seed;
    EXPECT_EQ(seed.draft.name, QStringLiteral("Videohub 02"));
    EXPECT_EQ(seed.draft.host, QStringLiteral("10.0.0."));
    EXPECT_EQ(seed.draft.port, 9991);

    // A transport also came from the form, but it does not lead to another form: the path is
    // cleared and the first screen shows.
    const RouterConnection transport =
        saved(QStringLiteral("Transport 01"), RouterVendor::hyperDeckTransport);
    sheet->flow().record(transport, AddDeviceFlow::Origin::form);
    sheet->receiptChosen(AddDeviceSheet::ReceiptAction::addAnother);
    EXPECT_TRUE(sheet->path().isEmpty());

    // After a device added from the list, Add Another goes back to the first screen, and the
    // search text must have survived.
    sheet->searchField()->setText(QStringLiteral("hub"));
    sheet->flow().record(hub, AddDeviceFlow::Origin::door);
    sheet->setPath({AddStages::Receipt{}});
    sheet->receiptChosen(AddDeviceSheet::ReceiptAction::addAnother);
    EXPECT_TRUE(sheet->path().isEmpty());
    EXPECT_EQ(sheet->searchField()->text(), QStringLiteral("hub")) << "the first screen as it was left";
}

TEST_F(Sheet, DoneSelectsTheOneLandedDevice)
{
    const RouterConnection hub =
        saved(QStringLiteral("Hub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    // The flow is filled by hand in place of a real add. With just one device landed, Done has a
    // clear entry to select.
    sheet->flow().record(hub, AddDeviceFlow::Origin::door);
    sheet->setPath({AddStages::Receipt{}});
    sheet->receiptChosen(AddDeviceSheet::ReceiptAction::done);
    EXPECT_EQ(store->selection(), SidebarSelection::device(hub.id));
    EXPECT_FALSE(sheet->isVisible());

    // A second sheet over the same store starts afresh. The landed devices, the listening time and
    // the path belong to one sheet, not to the store.
    auto again = std::make_unique<AddDeviceSheet>(*store);
    again->show();
    EXPECT_TRUE(again->flow().added().isEmpty());
    EXPECT_FALSE(again->discoverySettled());
    EXPECT_TRUE(again->path().isEmpty());
}

// The sheet by keyboard alone: the search has the keyboard as the sheet opens; Return or Enter on
// a tile opens it as Space does; on the receipt Done has the keyboard, shows the ring and answers
// Return.
TEST_F(Sheet, TheKeyboardAloneFindsATypeOpensItAndFinishes)
{
    // Focus is reported only for an active window, so the sheet must be active before the first
    // check.
    sheet->activateWindow();
    QApplication::setActiveWindow(sheet.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet.get()));
    EXPECT_EQ(QApplication::focusWidget(), sheet->searchField()->field());

    // The Enter key on the number pad arrives with its own modifier, so a check for Return without
    // modifiers would miss it.
    const QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys{{Qt::Key_Return, Qt::NoModifier},
                                                                {Qt::Key_Enter, Qt::KeypadModifier},
                                                                {Qt::Key_Space, Qt::NoModifier}};
    for (const auto &[key, modifiers] : keys) {
        // Each round returns to the first screen, since the key before it has opened the details.
        sheet->setPath({});
        TypeTile *tile = sheet->typeSection()->visibleTiles().first();
        tile->setFocus(Qt::TabFocusReason);
        QTest::keyClick(tile, key, modifiers);
        ASSERT_EQ(sheet->path().size(), 1) << QKeySequence(key).toString().toStdString();
        EXPECT_TRUE(std::holds_alternative<AddStages::Details>(sheet->path().first()));
    }

    const RouterConnection hub =
        saved(QStringLiteral("Hub"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    sheet->flow().record(hub, AddDeviceFlow::Origin::door);
    sheet->setPath({AddStages::Receipt{}});
    QPushButton *done = sheet->receipt()->doneButton();
    // The test does not set this focus. Entering the receipt must move the keyboard to Done by
    // itself.
    ASSERT_EQ(QApplication::focusWidget(), done);
    // The ring is recognised as a visible child widget of the button.
    const auto rings = done->findChildren<QWidget *>();
    EXPECT_TRUE(std::any_of(rings.cbegin(), rings.cend(), [](QWidget *ring) { return ring->isVisible(); }))
        << "Done shows that it has the keyboard";
    QTest::keyClick(done, Qt::Key_Return);
    EXPECT_EQ(store->selection(), SidebarSelection::device(hub.id));
    EXPECT_FALSE(sheet->isVisible());
}

// The ring on a tile the keyboard is on stands at least 3:1 against the tile in both schemes.
TEST_F(Sheet, TheFocusRingStandsOutInBothSchemes)
{
    // Relative luminance as WCAG defines it: each channel is made linear before the weights are
    // applied, giving 0 for black and 1 for white.
    const auto luminance = [](QColor c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        // Set before the sheet below is built, so that its widgets take their colours from this
        // scheme.
        ThemeManager::shared().setTheme(theme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        // A sheet opened in the scheme, the keyboard on its first tile.
        AddDeviceSheet shown(*store);
        shown.show();
        shown.activateWindow();
        QApplication::setActiveWindow(&shown);
        TypeTile *tile = shown.typeSection()->visibleTiles().first();
        tile->setFocus(Qt::TabFocusReason);
        const QImage shot = shown.grab().toImage();
        // The ring's top edge against the card just inside it.
        const QPoint top = tile->mapTo(&shown, QPoint(tile->width() / 2, 0));
        // Sampled halfway along the tile's top edge, away from the corners: one pixel down lies on
        // the ring, eight pixels down on the card inside it.
        const double ring = luminance(shot.pixelColor(top + QPoint(0, 1)));
        const double ground = luminance(shot.pixelColor(top + QPoint(0, 8)));
        // The brighter value goes on top, so the ratio works for a light ring on a dark card and
        // the reverse. White on black gives 1.05 / 0.05 = 21, equal colours give 1.
        const double contrast = (std::max(ring, ground) + 0.05) / (std::min(ring, ground) + 0.05);
        EXPECT_GE(contrast, 3.0) << (theme == AppTheme::dark ? "dark" : "light");
    }
    // The theme outlives the test and this fixture does not reset it, so it is put back to light
    // here.
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}
