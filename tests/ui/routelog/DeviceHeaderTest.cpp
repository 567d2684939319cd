/*
 * Checks the strip that names a device, from the text it is made of to the widgets that show it
 * and act on the connection. The text helpers are tested as plain functions on hand-built records,
 * while the widgets are driven on a router controller and read back after events have run.
 * Identifying talks to a deck fixture over the local network and takes its time from a fake clock.
 * Theme, text size and clock are shared by the process, so a test that changes one puts it back
 * before it ends.
 */
#include "RouteLogFixture.h"

#include "support/HyperDeckFixture.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Spinner.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"
#include "ui/routelog/ConnectionButton.h"
#include "ui/routelog/DeviceHeader.h"
#include "ui/routelog/DeviceHeaderText.h"
#include "ui/routelog/IdentifyButton.h"
#include "ui/routelog/StatusPill.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Name and vendor are filled in here; tests set the remaining fields, such as port or position, on
// the returned copy. Without a host the record has no address.
RouterConnection recordOf(RouterVendor vendor, const QString &host = {})
{
    RouterConnection record;
    record.vendor = vendor;
    record.name = QStringLiteral("Device");
    record.host = host;
    return record;
}

} // namespace

TEST(DeviceHeaderText, Specs)
{
    using DeviceHeaderText::Counts;
    const QString video = QStringLiteral("Video");
    struct Case {
        // Inputs, outputs, the level's name, and optionally how many of the inputs and outputs are
        // shown.
        Counts counts;
        bool matrix;
        QString expected;
    };
    // Zero counts without a shown pair leave just the level's name. With a pair, even 0 and 0, the
    // counts are written out as "0 of 0". A routing matrix says sources and destinations where a
    // smaller device says in and out.
    const Case cases[] = {
        {{16, 12, video, std::nullopt}, false, QStringLiteral("16 in × 12 out · Video")},
        {{16, 12, video, std::pair<qsizetype, qsizetype>{4, 3}},
         false,
         QStringLiteral("4 of 16 in × 3 of 12 out · Video")},
        {{0, 0, video, std::nullopt}, false, video},
        {{0, 0, video, std::pair<qsizetype, qsizetype>{0, 0}},
         false,
         QStringLiteral("0 of 0 in × 0 of 0 out · Video")},
        {{40, 40, video, std::nullopt}, true, QStringLiteral("40 sources × 40 destinations · Video")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeviceHeaderText::specs(c.counts, c.matrix), c.expected);
    // The template takes the full count on both sides of "of" and the longest level name: "Audio
    // 1" beats "SDI" in the list and the current "Video". With no levels listed, the name passed
    // in is used.
    EXPECT_EQ(DeviceHeaderText::specsTemplate(16, 12, {QStringLiteral("SDI"), QStringLiteral("Audio 1")},
                                              video, false),
              QStringLiteral("16 of 16 in × 12 of 12 out · Audio 1"));
    EXPECT_EQ(DeviceHeaderText::specsTemplate(16, 12, {}, QStringLiteral("L1"), false),
              QStringLiteral("16 of 16 in × 12 of 12 out · L1"));
}

TEST(DeviceHeaderText, AddressModelAndMatrix)
{
    // This record has a Bonjour name and no host, so the name has to stand in as its address.
    RouterConnection bonjour = recordOf(RouterVendor::blackmagicVideohub);
    bonjour.bonjourName = QStringLiteral("Hub._videohub._tcp");
    struct Case {
        RouterConnection record;
        QString address;
    };
    // A host is shown as typed for a Videohub, then the Bonjour name, then "No address". For a
    // media player the host is not shown: having one turns "Not cabled yet" into "This computer".
    const Case cases[] = {
        {recordOf(RouterVendor::blackmagicCapture), QStringLiteral("This computer")},
        {recordOf(RouterVendor::blackmagicMediaPlayer), QStringLiteral("Not cabled yet")},
        {recordOf(RouterVendor::blackmagicMediaPlayer, QStringLiteral("player-1")),
         QStringLiteral("This computer")},
        {recordOf(RouterVendor::simulator), QStringLiteral("Demo")},
        {recordOf(RouterVendor::hyperDeckTransport), QString()},
        {recordOf(RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.5")), QStringLiteral("10.0.0.5")},
        {bonjour, QStringLiteral("Hub._videohub._tcp")},
        {recordOf(RouterVendor::blackmagicVideohub), QStringLiteral("No address")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DeviceHeaderText::address(c.record), c.address)
            << RouterVendors::rawValue(c.record.vendor).toStdString();

    // A blank state stands for a device that has not reported its model, so the text falls back on
    // the vendor.
    RouterState state;
    EXPECT_EQ(DeviceHeaderText::model(recordOf(RouterVendor::simulator), state), QStringLiteral("Simulator"));
    EXPECT_EQ(DeviceHeaderText::model(recordOf(RouterVendor::blackmagicVideohub), state),
              RouterVendors::displayName(RouterVendor::blackmagicVideohub));
    EXPECT_TRUE(DeviceHeaderText::isRoutingMatrix(recordOf(RouterVendor::blackmagicVideohub), state));
    // A reported model takes precedence over the vendor, both for the name and for the matrix
    // question: the same Videohub record counted as a matrix while no model was known and no
    // longer does with this one.
    state.model = QStringLiteral("Smart VIDEOHUB 12x12");
    EXPECT_EQ(DeviceHeaderText::model(recordOf(RouterVendor::simulator), state), state.model);
    EXPECT_FALSE(DeviceHeaderText::isRoutingMatrix(recordOf(RouterVendor::blackmagicVideohub), state));
    EXPECT_FALSE(DeviceHeaderText::isRoutingMatrix(recordOf(RouterVendor::simulator), state));
}

TEST(DeviceHeader, ShowsTheRouterAndPicksItsArrangementByWidth)
{
    LogRouter router(16, 12);
    DeviceHeader header(*router);
    header.show();
    QApplication::processEvents();
    EXPECT_TRUE(header.thirdLine().startsWith(QStringLiteral("16 in × 12 out · ")));
    // The model line is secondary text; only the counts line below it is tertiary.
    const DesignEnv env = DesignEnv::current();
    // Labels are recognised by their text, so the test does not depend on object names or on their
    // order in the layout.
    for (const QLabel *label : header.findChildren<QLabel *>()) {
        if (label->text() == header.modelLine()) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), env.color(SystemColor::secondaryLabel));
        }
        if (label->text() == header.thirdLine()) {
            EXPECT_EQ(label->palette().color(QPalette::WindowText), env.color(SystemColor::tertiaryLabel));
        }
    }
    const int natural = header.sizeHint().width();
    // Clearly wider than both the natural width and 300: a natural width of 250 gives 340, and one
    // of 420 gives 460.
    header.resize(std::max(natural, 300) + 40, header.sizeHint().height());
    QApplication::processEvents();
    EXPECT_EQ(header.arrangement(), DeviceHeader::Arrangement::widened);
    // One pixel less than the header asks for as a minimum is enough to switch the arrangement.
    header.resize(header.minimumSizeHint().width() - 1, header.sizeHint().height());
    QApplication::processEvents();
    EXPECT_EQ(header.arrangement(), DeviceHeader::Arrangement::compact);
    EXPECT_EQ(header.accessibleName(), QStringLiteral("Device"));
    // Squeezed in a row, the status keeps its word; the titles end in an ellipsis and the tooltip
    // gives them whole. Widened again, they are whole and the tooltip goes.
    QWidget row;
    auto *strip = new DeviceHeader(*router, &row);
    // The row leaves room for the widest geometry used below, natural + 40. As a child, the strip
    // takes the geometry it is given, with no window system in between.
    row.resize(natural + 80, strip->sizeHint().height());
    row.show();
    // Collects the titles as they appear on screen, cut or whole. The position tag, hidden labels
    // and empty ones are left out, so the result can be compared with the three lines directly.
    const auto shownTitles = [&] {
        QStringList shown;
        for (const QLabel *label : strip->findChildren<QLabel *>())
            if (label->isVisible() && label != strip->positionTag() && !label->text().isEmpty())
                shown << label->text();
        return shown;
    };
    strip->setGeometry(0, 0, strip->minimumSizeHint().width(), strip->sizeHint().height());
    QApplication::processEvents();
    const auto *pill = strip->findChild<StatusPill *>();
    ASSERT_NE(pill, nullptr);
    EXPECT_TRUE(pill->isVisible());
    // The badge may be one pixel narrower than its computed size, which leaves room for rounding.
    EXPECT_GE(pill->badge()->width() + 1,
              int(StatusBadge::sizeFor(router->status(), false, StatusBadge::Layout::inline_).width()));
    // The pill's right edge is mapped into the row's coordinates. The strip starts at x = 0 there,
    // so its width is also its right edge.
    EXPECT_LE(pill->mapTo(&row, QPoint(pill->width(), 0)).x(), strip->width());
    // U+2026 is the ellipsis: all three titles are cut at this width, not just the longest.
    EXPECT_EQ(shownTitles().filter(QChar(0x2026)).size(), 3) << shownTitles().join(u'|').toStdString();
    EXPECT_EQ(
        strip->toolTip(),
        QStringList({QStringLiteral("Studio Router"), strip->modelLine(), strip->thirdLine()}).join(u'\n'));
    strip->setGeometry(0, 0, natural + 40, strip->sizeHint().height());
    QApplication::processEvents();
    EXPECT_EQ(shownTitles(),
              QStringList({QStringLiteral("Studio Router"), strip->modelLine(), strip->thirdLine()}));
    // With the titles whole again a tooltip would repeat them, so it has to be cleared and not
    // merely left from the squeezed state.
    EXPECT_TRUE(strip->toolTip().isEmpty());
}

// The capsule drawn once is drawn again when the strip is widened or the scheme changes.
TEST(DeviceHeader, TheCapsuleFollowsTheWidthAndTheScheme)
{
    // From the light scheme, whichever one an earlier test left.
    ThemeManager::shared().setTheme(AppTheme::light);
    // Setting the theme does not replace the application's palette in these tests, so each change
    // of theme is followed by this line.
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
    LogRouter router(16, 12);
    DeviceHeader header(*router);
    header.resize(header.sizeHint().width() + 40, header.sizeHint().height());
    header.show();
    QApplication::processEvents();
    const int width = header.width();
    const int middle = header.height() / 2;
    const QImage before = header.grab().toImage();
    // Thirty pixels in from the right at half height lies in the capsule's fill, whereas the
    // outermost pixel does not. The two must differ, or the comparisons below would prove nothing.
    const QRgb inside = before.pixel(width - 30, middle);
    EXPECT_NE(before.pixel(width - 1, middle), inside);
    header.resize(width + 100, header.height());
    QApplication::processEvents();
    const QImage wider = header.grab().toImage();
    // After growing by 100, the old edge pixel lies well inside. The second point, width + 70, is
    // again 30 pixels from the new right edge, so a capsule still drawn at its old width would
    // miss it.
    EXPECT_EQ(wider.pixel(width - 1, middle), inside);
    EXPECT_EQ(wider.pixel(width + 70, middle), inside);
    ThemeManager::shared().setTheme(AppTheme::dark);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
    QApplication::processEvents();
    // The same point in the dark scheme must have another colour, so a drawing kept from the light
    // scheme is caught.
    EXPECT_NE(header.grab().toImage().pixel(width + 70, middle), inside);
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}

// The position tag is set in the smallest caption style; at the largest text sizes the model
// line may take a second line, never a third, while the name stays on one.
TEST(DeviceHeader, TagInTheSmallestCaptionAndTheModelWrapsAtLargeSizes)
{
    RouterConnection record = recordOf(RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.5"));
    // Written loosely on purpose of the check: the tag is expected as "CAM2", in capitals and
    // without the space.
    record.position = QStringLiteral("cam 2");
    RouterController controller(record, nullptr, nullptr, nullptr);
    // Finds the label by the text it shows. The cast on the last return gives both returns the
    // same type, which a lambda with a deduced return type needs.
    const auto modelLabel = [](const DeviceHeader &header) {
        for (QLabel *label : header.findChildren<QLabel *>()) {
            if (label->text() == header.modelLine())
                return label;
        }
        return static_cast<QLabel *>(nullptr);
    };
    for (const double factor : {1.0, 4.0}) {
        // Set before the header is built, so that its fonts and wrapping are worked out at this
        // size from the start.
        TypeScale::shared().setFactor(factor);
        DeviceHeader header(controller);
        EXPECT_EQ(header.positionTag()->text(), QStringLiteral("CAM2"));
        EXPECT_EQ(header.positionTag()->font().pixelSize(),
                  std::lround(TypeScale::shared().pixelSize(TextStyle::caption2)));
        QLabel *model = modelLabel(header);
        ASSERT_NE(model, nullptr);
        const int line = model->fontMetrics().lineSpacing();
        // A third of the text's width cannot hold it on one line, so a label that is able to wrap
        // needs at least two.
        const int narrow = model->fontMetrics().horizontalAdvance(model->text()) / 3;
        const bool large = TypeScale::shared().isAccessibilitySize();
        // Both sides are compared as booleans: wrapping must happen at the accessibility sizes and
        // must not happen at the ordinary one.
        EXPECT_EQ(model->hasHeightForWidth() && model->heightForWidth(narrow) >= 2 * line, large) << factor;
        // The text may need more height than the label will take, so the smaller of needed height
        // and maximum height is what counts, and that stops at two lines.
        EXPECT_LE(std::min(model->heightForWidth(narrow), model->maximumHeight()), 2 * line) << factor;
    }
    // The scale is shared by the process; left at 4 it would alter the sizes in later tests.
    TypeScale::shared().setFactor(1);
}

TEST(StatusPill, ReadsTheStateWithoutTheDemoWord)
{
    StatusPill pill(ConnectionStatus::connected());
    EXPECT_EQ(StatusBadge::word(pill.badge()->status(), false), QStringLiteral("Online"));
    pill.setStatus(ConnectionStatus::failed(QStringLiteral("Refused.")));
    // The spoken form adds the reason for the failure after the state's word.
    EXPECT_EQ(pill.badge()->status().spokenDescription(false), QStringLiteral("Error. Refused."));
}

TEST(ConnectionButton, ConnectsCancelsAndDisconnects)
{
    // Starts out disconnected, which the "Connect" text below relies on.
    LogRouter router(8, 8, false);
    ConnectionButton button(*router, false);
    // Both buttons watch the same router, so a click on the first one has to show in the second as
    // well.
    ConnectionButton symbolOnly(*router, true);
    button.show();
    symbolOnly.show();
    EXPECT_EQ(button.text(), QStringLiteral("Connect"));
    EXPECT_FALSE(button.spinner()->isVisible());
    button.click();
    // The state changes within the click itself, before events are run. The attempt is still open
    // at this point, which is what lets the second click cancel it.
    EXPECT_TRUE(router->status().is<ConnectionStatus::Connecting>());
    QApplication::processEvents();
    EXPECT_EQ(button.text(), QStringLiteral("Cancel"));
    // The labelled form turns a spinner beside "Cancel", in the symbol's place; the symbol-only
    // form shows its xmark.
    EXPECT_TRUE(button.spinner()->isVisible());
    EXPECT_TRUE(button.spinner()->isTurning());
    // The spinner ends left of the button's middle, so it sits before the word and not over or
    // after it.
    EXPECT_LT(button.spinner()->geometry().right(), button.width() / 2);
    EXPECT_FALSE(symbolOnly.spinner()->isVisible());
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    button.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/connection-button-connecting.png"));
    button.click(); // cancels the attempt
    EXPECT_TRUE(router->status().is<ConnectionStatus::Disconnected>());
    QApplication::processEvents();
    EXPECT_FALSE(button.spinner()->isVisible());
    EXPECT_FALSE(button.spinner()->isTurning());
    button.click();
    // This time the attempt is left to finish, where the earlier one was cancelled.
    router.settle();
    ASSERT_TRUE(router->isConnected());
    EXPECT_EQ(button.text(), QStringLiteral("Disconnect"));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Disconnect"));
    button.click();
    EXPECT_TRUE(router->status().is<ConnectionStatus::Disconnected>());
}

TEST(IdentifyButton, StartsStopsAndStopsByItselfAfterThirtySeconds)
{
    FakeClock clock;
    // Installed before the controller exists, so that its thirty seconds are measured on the clock
    // the test moves by hand.
    Clock::install(&clock);
    HyperDeckFixture deck;
    RouterConnection record = recordOf(RouterVendor::blackmagicHyperDeck, QStringLiteral("127.0.0.1"));
    record.name = QStringLiteral("Deck 3");
    record.port = deck.port();
    {
        RouterController controller(record, nullptr, nullptr, nullptr);
        DeviceHeader header(controller);
        IdentifyButton button(controller, false);
        // Identifying is a command to the deck, so the button stays disabled until there is a
        // connection.
        EXPECT_FALSE(button.isEnabled());
        EXPECT_EQ(button.accessibleName(), QStringLiteral("Identify Deck 3 by flashing its display"));
        // Kept to compare with the width while flashing: "Identify" and "Stop Flashing" must ask
        // for the same room, give or take a pixel, so the button does not jump when its text
        // changes.
        const int idleWidth = button.sizeHint().width();
        controller.connect();
        // The deck answers over a local connection, so its replies have to be waited for; moving
        // the fake clock would not bring them.
        ASSERT_TRUE(waitUntil([&] { return controller.isConnected(); }));
        QApplication::processEvents();
        ASSERT_TRUE(button.isEnabled());
        // The header offers an identify button of its own once this deck is connected.
        ASSERT_NE(header.identifyButton(), nullptr);

        button.click();
        ASSERT_TRUE(waitUntil([&] { return deck.count(QStringLiteral("identify: enable: true")) == 1; }));
        EXPECT_EQ(button.text(), QStringLiteral("Stop Flashing"));
        EXPECT_NEAR(button.sizeHint().width(), idleWidth, 1);
        button.click();
        ASSERT_TRUE(waitUntil([&] { return deck.count(QStringLiteral("identify: enable: false")) == 1; }));
        EXPECT_EQ(button.text(), QStringLiteral("Identify"));

        button.click();
        // No click this time: passing the time limit has to send the stop. The deck's count is
        // cumulative, so the stop by hand and this one make two.
        clock.advance(RouterController::identifyMs);
        ASSERT_TRUE(waitUntil([&] { return deck.count(QStringLiteral("identify: enable: false")) == 2; }));
        EXPECT_EQ(button.text(), QStringLiteral("Identify"));
        controller.disconnect();
    }
    // Done after the inner block, so the button and controller are gone before the clock they ran
    // on is taken away.
    Clock::install(nullptr);
}

// Started, stopped and started again within the 30 seconds: the flashing ends 30 seconds after the
// last start, not the first, and the deck hears a stop for each time it ended.
TEST(IdentifyButton, AStartAfterAStopRunsItsOwnThirtySeconds)
{
    FakeClock clock;
    Clock::install(&clock);
    HyperDeckFixture deck;
    RouterConnection record = recordOf(RouterVendor::blackmagicHyperDeck, QStringLiteral("127.0.0.1"));
    record.name = QStringLiteral("Deck 3");
    record.port = deck.port();
    {
        RouterController controller(record, nullptr, nullptr, nullptr);
        IdentifyButton button(controller, false);
        controller.connect();
        ASSERT_TRUE(waitUntil([&] { return controller.isConnected(); }));
        QApplication::processEvents();
        // Both counts run from the beginning of the test, so the second start is awaited as 2 and
        // not as a fresh 1.
        const auto starts = [&] { return deck.count(QStringLiteral("identify: enable: true")); };
        const auto stops = [&] { return deck.count(QStringLiteral("identify: enable: false")); };

        button.click();
        ASSERT_TRUE(waitUntil([&] { return starts() == 1; }));
        clock.advance(10'000);
        button.click();
        ASSERT_TRUE(waitUntil([&] { return stops() == 1; }));
        EXPECT_EQ(button.text(), QStringLiteral("Identify"));
        // Time passes while nothing flashes, which sets the second start at 20 seconds and its end
        // at 50, clear of the first start's limit at 30.
        clock.advance(10'000);
        button.click();
        ASSERT_TRUE(waitUntil([&] { return starts() == 2; }));

        // Thirty seconds after the first start, the second goes on.
        clock.advance(10'000);
        QApplication::processEvents();
        EXPECT_EQ(button.text(), QStringLiteral("Stop Flashing"));
        EXPECT_EQ(button.toolTip(), QStringLiteral("Stop flashing this deck’s display"));
        // Ten seconds of the second run are used up, so 30'000 - 10'000 - 1 = 19'999 ms brings it
        // to one millisecond before its end, at 49.999 seconds. The single millisecond after that
        // has to end it.
        clock.advance(RouterController::identifyMs - 10'000 - 1);
        QApplication::processEvents();
        EXPECT_EQ(button.text(), QStringLiteral("Stop Flashing"));
        clock.advance(1);
        ASSERT_TRUE(waitUntil([&] { return stops() == 2; }));
        EXPECT_EQ(button.text(), QStringLiteral("Identify"));
        // Neither the old limit passing nor the final stop may have sent the deck another start.
        EXPECT_EQ(starts(), 2);
        controller.disconnect();
    }
    Clock::install(nullptr);
}
