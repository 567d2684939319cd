// The components: inks, badges, lamps, the banner's timing, zoom, glyphs, the matrix chrome.
#include "core/ClockTimer.h"
#include "core/RouterState.h"
#include "support/FakeClock.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/Contrast.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/ErrorBanner.h"
#include "ui/design/Font.h"
#include "ui/design/LayoutPicker.h"
#include "ui/design/LevelTint.h"
#include "ui/design/MatrixChrome.h"
#include "ui/design/MatrixZoomControl.h"
#include "ui/design/NumericText.h"
#include "ui/design/Prefs.h"
#include "ui/design/PulseRing.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SettingRow.h"
#include "ui/design/Spinner.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/StatusLamp.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/ThemedColor.h"
#include "ui/design/TurnCoalescer.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTNotice.h"
#include "ui/design/VTScrolledAway.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QEnterEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <limits>

// Exercises the design components through their public calls and through what they paint: widgets
// are shown, pixels and palettes read back, and accessibility text queried as a screen reader
// would. Most expected colours come from the same VTColor, SystemColors and Contrast functions
// that the design offers, so the tests pin which recipe a component follows. Theme, text scale,
// reduce motion and stored preferences are shared by the whole process, and tests that change them
// set them again before they end. The banner and spinner tests use the FakeTime fixture and move
// time by hand.
TEST(VTColor, InkMixesInOklabTowardWhiteInDarkAndBlackInLight)
{
    const QColor green = SystemColors::value(SystemColor::green, ColorScheme::dark);
    const QColor dark = VTColor::ink(green, ColorScheme::dark);
    // The plain channel-by-channel mix, 0.7 of the green and 0.3 of white, so that a channel at
    // 0.5 becomes 0.65. The ink must differ from it; otherwise the mixing would not be shown to
    // happen in Oklab.
    const QColor rgbAverage =
        QColor::fromRgbF(green.redF() * 0.7 + 0.3, green.greenF() * 0.7 + 0.3, green.blueF() * 0.7 + 0.3);
    EXPECT_NE(dark.rgb(), rgbAverage.rgb());
    EXPECT_EQ(dark.rgb(), VTColor::mixOklab(green, Qt::white, 0.3).rgb());
    EXPECT_GT(dark.lightness(), green.lightness());

    // Here the ink is asked for by the colour's name, which has to resolve to its light value
    // first. Light takes 0.34 of black where dark takes 0.3 of white.
    const QColor light = VTColor::ink(SystemColor::green, ColorScheme::light);
    EXPECT_EQ(light.rgb(),
              VTColor::mixOklab(SystemColors::value(SystemColor::green, ColorScheme::light), Qt::black, 0.34)
                  .rgb());
    EXPECT_LT(light.lightness(), SystemColors::value(SystemColor::green, ColorScheme::light).lightness());
    // Fractions at the ends: nothing mixed, or all of the other colour.
    EXPECT_EQ(VTColor::mixOklab(green, Qt::black, 0).rgb(), green.rgb());
    EXPECT_EQ(VTColor::mixOklab(green, Qt::white, 1).rgb(), QColor(Qt::white).rgb());
}

// Footnote text takes the height of the lines it wraps to at its width: never cut off at the
// bottom in a narrow column, and no taller than its one line in a wide one.
TEST(VTColor, FootnoteTextIsAsTallAsItsLinesAtItsWidth)
{
    // At 90 the sentence has to wrap, at 600 it fits on one line. The column's margins and spacing
    // are set to zero so that the label's width is exactly the host's.
    for (const int width : {90, 600}) {
        SCOPED_TRACE(width);
        QWidget host;
        auto *column = new QVBoxLayout(&host);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto *footnote = new QLabel(QStringLiteral("Routes may take a moment to show on a busy router."));
        vtFootnoteStyle(footnote);
        column->addWidget(footnote);
        // The stretch takes what is left of the 400 pixels of height. Without it the label would
        // be given the whole column, and its height would say nothing about its lines.
        column->addStretch(1);
        host.resize(width, 400);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        // Measures the wrapped text independently of the label's layout. The rectangle is 10000
        // high so that width alone decides the number of lines.
        const QRect needed = footnote->fontMetrics().boundingRect(QRect(0, 0, footnote->width(), 10000),
                                                                  Qt::TextWordWrap, footnote->text());
        EXPECT_EQ(footnote->width(), width);
        EXPECT_GE(footnote->height(), needed.height()) << "every line shows";
        // Less than one further line is allowed on top: if the text needs 30 and a line is 15, a
        // height of 44 passes and 45 fails.
        EXPECT_LT(footnote->height(), needed.height() + footnote->fontMetrics().lineSpacing())
            << "no blank line";
    }
}

// Legends draw in their tint, taken just far enough from the window's ground for the small bold
// words to read, else in the tertiary label colour; Return in a sheet presses its confirming button.
TEST(VTColor, LegendColoursAndTheConfirmButton)
{
    // The scheme is read, not set, because the expectations below are worked out for whichever one
    // is in force.
    const ColorScheme scheme = ThemeManager::shared().scheme();
    QLabel plain(QStringLiteral("SOURCES"));
    vtLegendStyle(&plain);
    EXPECT_EQ(plain.palette().color(QPalette::WindowText),
              SystemColors::value(SystemColor::tertiaryLabel, scheme));
    EXPECT_EQ(plain.font().pixelSize(), 9);
    EXPECT_TRUE(plain.font().bold());
    EXPECT_NEAR(plain.font().letterSpacing(), 0.7, 1.0 / 64); // kept in 64ths of a pixel
    QLabel tinted(QStringLiteral("DESTINATIONS"));
    vtLegendStyle(&tinted, SystemColor::orange);
    const QColor ink = tinted.palette().color(QPalette::WindowText);
    const QColor ground = SystemColors::value(SystemColor::windowBackground, scheme);
    EXPECT_EQ(ink, Contrast::readableOn(SystemColors::value(SystemColor::orange, scheme), ground));
    EXPECT_GE(Contrast::ratio(ink, ground), Contrast::text);
    // hsvHueF runs from 0 to 1, so 0.03 is about 11 degrees. Making the orange readable may change
    // its lightness but must leave it recognisably orange.
    EXPECT_NEAR(ink.hsvHueF(), SystemColors::value(SystemColor::orange, scheme).hsvHueF(), 0.03);

    QDialog sheet;
    // Cancel is made first, so a dialog falling back on its first auto-default button would press
    // it on Return. The click counted on Save therefore depends on vtConfirmButton.
    new QPushButton(QStringLiteral("Cancel"), &sheet);
    auto *save = new QPushButton(QStringLiteral("Save"), &sheet);
    vtConfirmButton(save);
    QSignalSpy saved(save, &QPushButton::clicked);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    auto *name = new QLineEdit(&sheet);
    // Return is typed into a line edit, not on the button: the field lets the key travel on to the
    // dialog, which presses its default button.
    name->setFocus();
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(saved.size(), 1);
}

namespace {

// Goes through Qt's accessibility interface instead of the widget's properties, so that text
// computed by the interface, such as a badge's value, is covered too. A widget without an
// interface gives an empty string, which then fails against the expected words. The interface
// belongs to Qt and is not deleted here.
QString accessible(QWidget *widget, QAccessible::Text kind)
{
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(widget);
    return interface ? interface->text(kind) : QString();
}

// A plain glass button's label: the tint's hue, taken as far from the scheme's button fill as text
// needs to be read.
void expectTintedLabel(const QColor &drawn, SystemColor tint, ColorScheme scheme)
{
    const QColor hue = SystemColors::value(tint, scheme);
    // Hue in degrees, less than 12 apart. Lightness and saturation are not compared, since the
    // label may have to move away from the raw tint to reach the contrast checked next.
    EXPECT_LT(std::abs(drawn.toHsv().hsvHue() - hue.toHsv().hsvHue()), 12)
        << drawn.name().toStdString() << " against " << hue.name().toStdString();
    EXPECT_GE(Contrast::ratio(drawn, SystemColors::palette(scheme).color(QPalette::Button)), Contrast::text);
}

} // namespace

// What was made in one scheme draws in the scheme switched to later: an icon and a label's text
// colour kept by name, and a look's recipe resolved per scheme.
TEST(ThemedColor, IconsAndTextMadeBeforeASwitchFollowIt)
{
    SymbolIcon::installTheme();
    ThemeManager &theme = ThemeManager::shared();
    theme.setTheme(AppTheme::light);
    const QIcon plus = SymbolIcon::icon(QStringLiteral("plus"));
    QLabel label;
    vtForeground(&label, SystemColor::tertiaryLabel);
    // The second call must replace the first, not join it. The loop checks that the label ends up
    // in this colour and has a single VTForeground child, so repeated styling does not pile up
    // helpers that would compete at a theme switch.
    vtForeground(&label, SystemColor::secondaryLabel);
    // A button restyled with a new tint, as the connection button is on every state change.
    QToolButton button;
    vtGlassButtonStyle(&button, false, SystemColor::red);
    vtGlassButtonStyle(&button, false, SystemColor::green);
    // Dark comes first because everything above was made in light, so the first pass is already a
    // real switch; the second pass switches back.
    for (const AppTheme each : {AppTheme::dark, AppTheme::light}) {
        theme.setTheme(each);
        const ColorScheme scheme = theme.scheme();
        SCOPED_TRACE(scheme == ColorScheme::dark ? "dark" : "light");
        // The most opaque pixel shows the tint undiluted by the edges' antialiasing.
        const QImage drawn = plus.pixmap(32).toImage().convertToFormat(QImage::Format_ARGB32);
        // Starts fully transparent, so a pixel needs some alpha to be taken, and the first of
        // several equally opaque ones is kept.
        QRgb ink = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (qAlpha(drawn.pixel(x, y)) > qAlpha(ink))
                    ink = drawn.pixel(x, y);
            }
        }
        const QColor tint = SystemColors::value(SystemColor::label, scheme);
        // Red and green may be off by less than 8 taken together, for instance 3 and 4, which
        // leaves room for rounding while the icon is drawn.
        EXPECT_LT(std::abs(qRed(ink) - tint.red()) + std::abs(qGreen(ink) - tint.green()), 8)
            << QColor::fromRgba(ink).name().toStdString();
        EXPECT_EQ(label.palette().color(QPalette::WindowText),
                  SystemColors::value(SystemColor::secondaryLabel, scheme));
        EXPECT_EQ(label.findChildren<VTForeground *>(Qt::FindDirectChildrenOnly).size(), 1);
        expectTintedLabel(button.palette().color(QPalette::ButtonText), SystemColor::green, scheme);
        // The button was styled twice, in red and then in green, yet may own one helper object:
        // the restyle has to reuse or replace the earlier one, or the red would still be listening
        // for theme changes.
        EXPECT_EQ(button.findChildren<QObject *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
        const DesignEnv env{scheme};
        EXPECT_EQ(ThemedColor::shaded(SystemColor::red, 0.4).resolve(env),
                  VTColor::mixOklab(env.color(SystemColor::red), Qt::black, 0.4));
        // A status ink is text: the hue's ink, taken as far as it must be to read on a faint
        // fill over the window.
        const QColor statusInk = ThemedColor::ink(SystemColor::orange).resolve(env);
        // The faint fill is translucent, so it is first laid over the window. A contrast ratio
        // needs the opaque colour the eye finally sees behind the text.
        const QColor fill = Contrast::over(env.color(SystemColor::quaternaryLabel, 0.35),
                                           env.color(SystemColor::windowBackground));
        EXPECT_GE(Contrast::ratio(statusInk, fill), Contrast::text);
        // Fading comes after the readability step: the faded ink is the same readable colour at
        // half alpha, not an ink worked out anew for its lower opacity.
        EXPECT_EQ(ThemedColor::ink(SystemColor::orange).faded(0.5).resolve(env),
                  VTColor::withAlpha(statusInk, 0.5));
        EXPECT_EQ(ThemedColor::fixed(Qt::white).resolve(env), QColor(Qt::white));
    }
    theme.setTheme(AppTheme::system);
}

// A plain glass button draws its symbol in the tint as well as its text, and a prominent one in
// white; a restyle or a new symbol from the view is tinted afresh, in the scheme of the moment.
TEST(ThemedColor, GlassButtonsInkTheirSymbolsLikeTheirText)
{
    SymbolIcon::installTheme();
    ThemeManager &theme = ThemeManager::shared();
    // The most opaque pixel of the icon as the button shows it.
    const auto ink = [](const QAbstractButton &button, QIcon::Mode mode = QIcon::Normal) {
        // Rendered at the button's own icon size and in the mode asked for, so the same helper
        // reads both the normal and the disabled pixmap.
        const QImage drawn =
            button.icon().pixmap(button.iconSize(), mode).toImage().convertToFormat(QImage::Format_ARGB32);
        QRgb found = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                if (qAlpha(drawn.pixel(x, y)) > qAlpha(found))
                    found = drawn.pixel(x, y);
            }
        }
        // fromRgb drops the alpha and yields an opaque colour, as the hue and contrast checks
        // expect.
        return QColor::fromRgb(found);
    };
    QPushButton follow(SymbolIcon::icon(QStringLiteral("arrow.triangle.swap")), QStringLiteral("Follow"));
    QPushButton take(SymbolIcon::icon(QStringLiteral("checkmark")), QStringLiteral("Take"));
    vtGlassButtonStyle(&take, true);
    // Both buttons are styled once, before the loop. What the loop sees after each switch is
    // therefore the buttons' own reaction, with no restyle to help them.
    vtGlassButtonStyle(&follow, false, SystemColor::red);
    for (const AppTheme each : {AppTheme::dark, AppTheme::light}) {
        theme.setTheme(each);
        SCOPED_TRACE(each == AppTheme::dark ? "dark" : "light");
        const ColorScheme scheme = theme.scheme();
        expectTintedLabel(ink(follow), SystemColor::red, scheme);
        const QColor text = follow.palette().color(QPalette::ButtonText);
        // The three channel differences may add up to 3, one step of rounding for each, so symbol
        // and text count as the same colour and not merely the same hue.
        EXPECT_LE(std::abs(ink(follow).red() - text.red()) + std::abs(ink(follow).green() - text.green()) +
                      std::abs(ink(follow).blue() - text.blue()),
                  3);
        EXPECT_EQ(ink(take).rgb(), QColor(Qt::white).rgb());
    }
    vtGlassButtonStyle(&follow, false, SystemColor::green);
    expectTintedLabel(ink(follow), SystemColor::green, theme.scheme());
    follow.setEnabled(false);
    // The green tint must not reach the disabled pixmap, which takes the tertiary label colour of
    // the theme in force.
    EXPECT_EQ(ink(follow, QIcon::Disabled).rgb(), SystemColors::current(SystemColor::tertiaryLabel).rgb());
    // The new symbol arrives in its plain colour and is inked by the restyle that follows. That
    // call names no tint, so the accent is expected instead of the earlier green.
    follow.setIcon(SymbolIcon::icon(QStringLiteral("xmark")));
    vtGlassButtonStyle(&follow, false);
    expectTintedLabel(ink(follow), SystemColor::accent, theme.scheme());
    theme.setTheme(AppTheme::system);
}

TEST(StatusBadge, WordsRingsAndSpokenValues)
{
    struct Case {
        ConnectionStatus status;
        bool simulated;
        QString word;
        QString spoken;
    };
    // Shown and spoken words differ in two of the cases: a demo reads "Online (demo)" but is
    // spoken as "Online, demo device", and a failure reads "Error" while its reason is added for
    // the listener alone.
    const Case cases[] = {
        {ConnectionStatus::connected(), true, QStringLiteral("Online (demo)"),
         QStringLiteral("Online, demo device")},
        {ConnectionStatus::connected(), false, QStringLiteral("Online"), QStringLiteral("Online")},
        {ConnectionStatus::connecting(), false, QStringLiteral("Connecting…"), QStringLiteral("Connecting…")},
        {ConnectionStatus::disconnected(), false, QStringLiteral("Offline"), QStringLiteral("Offline")},
        {ConnectionStatus::failed(QStringLiteral("Refused.")), false, QStringLiteral("Error"),
         QStringLiteral("Error. Refused.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        StatusBadge badge(c.status, c.simulated, StatusBadge::Layout::inline_);
        EXPECT_EQ(StatusBadge::word(c.status, c.simulated), c.word);
        // The name is the same in every state and the state travels in the value, so assistive
        // technology sees one control whose value changes.
        EXPECT_EQ(accessible(&badge, QAccessible::Name), u"Connection");
        EXPECT_EQ(accessible(&badge, QAccessible::Value), c.spoken);
    }

    // A default environment stands for the light scheme, which is why the connecting ring is
    // compared with the light ink.
    DesignEnv env;
    const auto connecting = StatusBadge::look(ConnectionStatus::connecting(), env);
    EXPECT_EQ(connecting.ringWidth, 1.5);
    EXPECT_EQ(connecting.dash, (QList<qreal>{2.2, 2.2}));
    EXPECT_EQ(connecting.ring, VTColor::ink(VTColor::warning, ColorScheme::light));
    EXPECT_TRUE(StatusBadge::look(ConnectionStatus::failed({}), env).failed);

    env.increasedContrast = true;
    const auto offline = StatusBadge::look(ConnectionStatus::disconnected(), env);
    EXPECT_EQ(offline.ringWidth, 2);
    EXPECT_EQ(offline.ring, env.color(SystemColor::secondaryLabel));
    EXPECT_EQ(offline.word, env.color(SystemColor::secondaryLabel));

    env = DesignEnv{ColorScheme::dark, false, true, false};
    const auto selected = StatusBadge::look(ConnectionStatus::connected(), env);
    EXPECT_EQ(selected.core, QColor(Qt::white));
    EXPECT_EQ(selected.ring, VTColor::ink(VTColor::online, ColorScheme::light)); // whatever the scheme

    // With reduce motion there is no pulse.
    StatusBadge pulsing(ConnectionStatus::connecting(), false, StatusBadge::Layout::dot);
    pulsing.show();
    EXPECT_TRUE(pulsing.isPulsing());
    // The setting changes under a badge that is already on screen, so the pulse has to stop and
    // start again without the badge being rebuilt or shown anew.
    AccessibilitySettings::shared().setReduceMotion(true);
    EXPECT_FALSE(pulsing.isPulsing());
    AccessibilitySettings::shared().setReduceMotion(false);
    EXPECT_TRUE(pulsing.isPulsing());
}

TEST(StatusLamp, SpokenValuesAndMinimumWidth)
{
    StatusLamp lamp(QStringLiteral("REFERENCE"), StatusLamp::Lit{Qt::green}, QStringLiteral("locked"));
    EXPECT_EQ(accessible(&lamp, QAccessible::Name), u"REFERENCE");
    EXPECT_EQ(accessible(&lamp, QAccessible::Value), u"on, locked");
    // A missing detail and an empty one are treated alike: the state stands alone with no trailing
    // comma, whereas "locked" above gives "on, locked".
    EXPECT_EQ(StatusLamp::spokenValue(StatusLamp::Unlit{}, std::nullopt), u"off");
    EXPECT_EQ(StatusLamp::spokenValue(StatusLamp::Attention{}, QString()), u"needs attention");
    StatusLamp shortCaption(QStringLiteral("PWR"), StatusLamp::Unlit{});
    // The floor of 74 holds for the preferred and the minimum size alike, so a three-letter
    // caption does not make a narrower lamp.
    EXPECT_GE(shortCaption.sizeHint().width(), 74);
    EXPECT_GE(shortCaption.minimumSizeHint().width(), 74);
    // Its natural width holds the whole detail; the detail is cut only when the lamp is narrower.
    const QString faults = QStringLiteral("lamp failure, fan error, filter warning");
    StatusLamp health(QStringLiteral("HEALTH"), StatusLamp::Attention{}, faults);
    QFont detailFont = Font::system(10);
    EXPECT_GE(health.sizeHint().width(), QFontMetricsF(detailFont).horizontalAdvance(faults));
    // The long detail widens the preferred size alone. The minimum stays at exactly 74, so a
    // layout can still squeeze the lamp.
    EXPECT_EQ(health.minimumSizeHint().width(), 74);
    SignalLamp signal(false, 6);
    EXPECT_EQ(signal.sizeHint(), QSize(6, 6));
    EXPECT_EQ(signal.accessibleName(), u"No signal");
}

TEST(CopyableAddress, CopiesTheAddressAloneAndLeavesPlaceholders)
{
    for (const char *placeholder : {"", "Demo", "This computer", "No address"}) {
        const QString text = QLatin1String(placeholder);
        QLabel label(text);
        vtCopyableAddress(&label, text);
        EXPECT_FALSE(label.textInteractionFlags() & Qt::TextSelectableByMouse) << placeholder;
        // makeMenu returns null when there is nothing worth copying. The helper object is attached
        // to the label all the same, so it can be looked up for a placeholder too.
        EXPECT_FALSE(label.findChild<CopyableAddress *>()->makeMenu(&label)) << placeholder;
    }
    QLabel label(QStringLiteral("10.0.0.7"));
    vtCopyableAddress(&label, label.text());
    EXPECT_TRUE(label.textInteractionFlags() & Qt::TextSelectableByMouse);
    QMenu *menu = label.findChild<CopyableAddress *>()->makeMenu(&label);
    ASSERT_TRUE(menu);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), u"Copy 10.0.0.7");
    // The clipboard is filled with other text first, so that the check after the trigger cannot
    // pass on something left there earlier.
    QApplication::clipboard()->setText(QStringLiteral("something else"));
    menu->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"10.0.0.7");
}

// At a large text size short of the stacked layout, a narrow row wraps its caption instead of
// cutting it, and the control gives up width it can spare.
TEST(SettingRow, ANarrowRowWrapsTheCaptionAndShrinksTheControl)
{
    // 1.4 enlarges the text yet has to stay below the accessibility sizes, where the row would
    // stack and the expectations below would not apply. The assertion after it guards that; the
    // next test uses 1.6 to get past the limit.
    TypeScale::shared().setFactor(1.4);
    ASSERT_FALSE(TypeScale::shared().isAccessibilitySize());
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *picker = new QComboBox;
    // The long entry drives the combo box's size hint. Together with the caption it asks for more
    // than the host's 300 pixels, so both sides have to give way.
    picker->addItems({QStringLiteral("Spill between every USB disk in turn"), QStringLiteral("Off")});
    auto *row = new SettingRow(QStringLiteral("Record cache before the disk fills"), std::nullopt,
                               std::nullopt, picker, &host);
    column->addWidget(row);
    column->addStretch(1);
    host.resize(300, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QLabel *title = row->titleLabel();
    EXPECT_FALSE(row->isStacked());
    const QRect needed = title->fontMetrics().boundingRect(QRect(0, 0, title->width(), 10000),
                                                           Qt::TextWordWrap, title->text());
    EXPECT_LE(needed.height(), title->height()) << "every line of the caption shows";
    // However much the control claims, the caption keeps at least the width of its first word.
    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(QStringLiteral("Record")));
    EXPECT_LT(picker->width(), picker->sizeHint().width());
    EXPECT_EQ(title->toolTip(), title->text());
    TypeScale::shared().setFactor(1);
}

// At the accessibility text sizes the control moves under the caption and takes the full width.
TEST(SettingRow, AtAccessibilitySizesTheControlTakesTheFullWidthUnderTheCaption)
{
    TypeScale::shared().setFactor(1.6);
    ASSERT_TRUE(TypeScale::shared().isAccessibilitySize());
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    auto *picker = new QComboBox;
    picker->addItems({QStringLiteral("Off"), QStringLiteral("On")});
    auto *row = new SettingRow(QStringLiteral("Record cache"), std::nullopt, std::nullopt, picker, &host);
    column->addWidget(row);
    column->addStretch(1);
    host.resize(400, 300);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    EXPECT_TRUE(row->isStacked());
    // The caption's bottom edge is mapped into the row's coordinates before it is compared with
    // the control's position, so the check holds even if the label sits inside a nested container.
    EXPECT_GE(picker->y(), row->titleLabel()->mapTo(row, QPoint(0, row->titleLabel()->height())).y());
    EXPECT_EQ(picker->x(), 0);
    EXPECT_EQ(picker->width(), row->width());
    TypeScale::shared().setFactor(1);
}

// The symbol, the title's first line and a trailing button stand on one baseline, also in a notice
// given more height than it needs, which keeps its content together in its middle.
TEST(VTNotice, SymbolTitleAndControlShareTheFirstBaseline)
{
    QWidget host;
    auto *column = new QVBoxLayout(&host);
    auto *retry = new QPushButton(QStringLiteral("Retry"));
    auto *notice = new VTNotice(VTNotice::Level::warning, QStringLiteral("The router answers slowly."),
                                QStringLiteral("Routes may take a moment to show."), std::nullopt, retry);
    column->addWidget(notice, 1);
    // 0 stands for the host's natural height. 200 is more than the notice needs, and the stretch
    // factor of 1 above hands the surplus to the notice.
    for (const int height : {0, 200}) {
        SCOPED_TRACE(height);
        host.resize(420, height ? height : host.sizeHint().height());
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        QCoreApplication::processEvents();
        // Turns a height within a widget into a height within the notice, so that positions from
        // different parents can be compared.
        const auto baseline = [notice](QWidget *widget, int within) {
            return widget->mapTo(notice, QPoint(0, within)).y();
        };
        QLabel *title = notice->titleLabel();
        const int titleLine = baseline(title, title->fontMetrics().ascent());
        // A symbol has no font baseline, so its bottom edge is what must stand on the title's
        // line.
        EXPECT_EQ(baseline(notice->symbolView(), notice->symbolView()->height()), titleLine);
        // A button centres its text, so its baseline is half the spare height plus the ascent: 34
        // high with a font of 16 and an ascent of 12 gives 9 + 12 = 21. The halving rounds, hence
        // the tolerance of one pixel.
        const int retryLine = baseline(
            retry, (retry->height() - retry->fontMetrics().height()) / 2 + retry->fontMetrics().ascent());
        EXPECT_LE(std::abs(retryLine - titleLine), 1);
        const int top = std::min(notice->symbolView()->mapTo(notice, QPoint()).y(), retry->y());
        QLabel *detail = notice->detailLabel();
        // The height the detail's text needs is used, not the label's own height, which may be
        // larger. With a notice of 200, content from 80 to 121 leaves 80 above and 79 below and
        // passes.
        const int bottom = detail->mapTo(notice, QPoint(0, detail->heightForWidth(detail->width()))).y();
        EXPECT_LE(std::abs(top - (notice->height() - bottom)), 2) << "the content sits in the middle";
    }
}

// A notice without a symbol shows its level's; a card heading keeps its whole title.
TEST(VTNotice, LevelSymbolsAndAWholeCardTitle)
{
    EXPECT_EQ(VTNotice(VTNotice::Level::warning, QStringLiteral("Slow")).symbolView()->symbol(),
              u"exclamationmark.triangle.fill");
    EXPECT_EQ(VTNotice(VTNotice::Level::fault, QStringLiteral("Refused")).symbolView()->symbol(),
              u"xmark.octagon.fill");
    // A symbol handed in by the caller wins over the one that belongs to the level.
    EXPECT_EQ(
        VTNotice(VTNotice::Level::fault, QStringLiteral("Refused"), std::nullopt, QStringLiteral("bolt"))
            .symbolView()
            ->symbol(),
        u"bolt");
    EXPECT_EQ(VTNotice::hueOf(VTNotice::Level::warning), VTColor::warning);
    EXPECT_EQ(VTNotice::hueOf(VTNotice::Level::fault), VTColor::fault);

    const QString title = QStringLiteral("Downstream keyers and their fill sources");
    auto *heading = new CardLabel(title, QStringLiteral("square.on.square"));
    RouterCard card(heading, new QWidget);
    // 120 is less than this title needs, so the card's minimum size has to win over the requested
    // width once it is shown.
    card.resize(120, 200);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QLabel *shown = heading->titleLabel();
    EXPECT_EQ(shown->font().pixelSize(), Font::vtSection().pixelSize());
    EXPECT_EQ(shown->font().weight(), QFont::DemiBold);
    EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(title)) << "never cut";
    // The card must ask for 42 pixels on top of the title: a title 250 wide needs a minimum of at
    // least 292.
    EXPECT_GE(card.minimumSizeHint().width(), 14 + 18 + 10 + shown->fontMetrics().horizontalAdvance(title));
}

// A number grows with the text, from its size at the default scale, and shrinks to no less than
// 60 % before it is cut.
TEST(NumericText, ScalesWithTheTextAndShrinksToSixtyPercent)
{
    NumericText number(QStringLiteral("01:23:45:12"), 30, QFont::Bold, Qt::black);
    EXPECT_EQ(number.font().pixelSize(), 30);
    TypeScale::shared().setFactor(1.2);
    EXPECT_EQ(number.font().pixelSize(), 36);
    TypeScale::shared().setFactor(1);
    // The width the number takes at size 30. Given 0.8 of it the size drops to 24; given 0.2 it
    // would drop to 6, but is held at 60 % of 30, which is 18.
    const double full = QFontMetricsF(number.font()).horizontalAdvance(number.value());
    EXPECT_EQ(number.fittedFont(full).pixelSize(), 30);
    EXPECT_EQ(number.fittedFont(full * 0.8).pixelSize(), 24);
    EXPECT_EQ(number.fittedFont(full * 0.2).pixelSize(), 18);
}

// With reduce motion the ring keeps its place and draws nothing; turned off again, or shown again,
// it starts from the small visible ring.
TEST(PulseRing, StopsUnderReduceMotionAndStartsAgainFromTheSmallRing)
{
    PulseRing ring(Qt::red, 10);
    // The hint is 1.4 times the diameter, 10 giving 14. It is checked again under reduce motion,
    // because a changed hint would shift the layout around a ring that merely stopped.
    EXPECT_EQ(ring.sizeHint(), QSize(14, 14));
    ring.show();
    EXPECT_TRUE(ring.isPulsing());
    AccessibilitySettings::shared().setReduceMotion(true);
    EXPECT_FALSE(ring.isPulsing());
    EXPECT_EQ(ring.sizeHint(), QSize(14, 14));
    AccessibilitySettings::shared().setReduceMotion(false);
    EXPECT_TRUE(ring.isPulsing());
    EXPECT_EQ(ring.phase(), 0);
    ring.hide();
    EXPECT_FALSE(ring.isPulsing());
    ring.show();
    EXPECT_EQ(ring.phase(), 0);

    // Phase 0 is the ring at 0.55 × 1.4 × the diameter at 0.7 opacity; phase 1 has faded away.
    // Drawn four times enlarged, so that the thin line covers whole pixels.
    const auto drawn = [](double phase) {
        QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.scale(4, 4);
        PulseRing::paint(painter, QPointF(20, 20), 20, Qt::red, phase);
        painter.end();
        // Walks right from the centre, which lies at pixel 80 after the scaling. The last pixel
        // with any ink gives the outer reach, divided by 4 to return to unscaled units, and the
        // strongest alpha gives the opacity.
        int reach = 0;
        int alpha = 0;
        for (int x = 80; x < 160; ++x) {
            if (qAlpha(image.pixel(x, 80)) > 0)
                reach = x - 80;
            alpha = std::max(alpha, qAlpha(image.pixel(x, 80)));
        }
        return std::pair{reach / 4.0, alpha};
    };
    const auto [small, visible] = drawn(0);
    // Half of 0.55 × 1.4 × 20 is a radius of 7.7, about 31 pixels in the enlarged image. The half
    // unit of tolerance takes in the width of the line.
    EXPECT_NEAR(small, 0.55 * 1.4 * 20 / 2, 0.5);
    EXPECT_NEAR(visible, 0.7 * 255, 3);
    EXPECT_EQ(drawn(1).second, 0);
}

// Puts a fake clock in place of the shared one for the length of a test. Widgets local to a test
// body are gone before TearDown runs, and TearDown uninstalls the clock before the fixture
// destroys it, so the shared pointer never refers to a dead clock.
class FakeTime : public ::testing::Test {
protected:
    void SetUp() override { Clock::install(&clock); }
    void TearDown() override { Clock::install(nullptr); }
    FakeClock clock;
};

TEST_F(FakeTime, ErrorBannerDismissesFourSecondsAfterItsLastMessage)
{
    int dismissed = 0;
    {
        ErrorBanner banner(QStringLiteral("The router did not answer."), [&] { ++dismissed; });
        banner.show();
        // The new message restarts the countdown. After 3000 and 3999 the banner has been up for
        // 6999 ms, yet its message only for 3999, so it stays; one more millisecond completes the
        // 4000.
        clock.advance(3000);
        banner.setMessage(QStringLiteral("The router refused the route."));
        clock.advance(3999);
        EXPECT_EQ(dismissed, 0);
        clock.advance(1);
        EXPECT_EQ(dismissed, 1);
    }
    {
        ErrorBanner banner(QStringLiteral("Clicked away."), [&] { ++dismissed; });
        banner.resize(banner.sizeHint());
        banner.show();
        // Time does not move in this block, so the second dismissal can come from the click alone.
        QTest::mouseClick(&banner, Qt::LeftButton);
        EXPECT_EQ(dismissed, 2);
    }
    {
        auto *banner = new ErrorBanner(QStringLiteral("Removed early."), [&] { ++dismissed; });
        banner->show();
        clock.advance(2000);
        // Deleted after 2000 ms with its countdown still running. The further 5000 ms pass the
        // moment it would have ended, and the count must stay at 2: the countdown dies with the
        // banner.
        delete banner;
        clock.advance(5000);
        EXPECT_EQ(dismissed, 2);
    }
    // Eighty words cannot fit into two lines of 200, so the text is cut to two and the second ends
    // in an ellipsis.
    ErrorBanner longOne(QString(QStringLiteral("word ")).repeated(80), [] {});
    const QStringList lines = longOne.shownLines(200);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
    // Asked for its own width, the banner holds its sentence on one line; the panel's column is
    // what narrows it.
    ErrorBanner wide(QStringLiteral("The router refused the route because destination 12 is locked by "
                                    "another panel on the network."),
                     [] {});
    // The text has the banner's width less 46 (2 × 14 + 12 + 6). Passing the same room that the
    // preferred width was made for must give back a single line.
    EXPECT_EQ(wide.shownLines(wide.sizeHint().width() - 2 * 14 - 12 - 6).size(), 1);
    EXPECT_EQ(wide.heightForWidth(wide.sizeHint().width()), wide.sizeHint().height());
    // What the banner has laid out follows a larger text size and a new message.
    const double room = wide.sizeHint().width() - 2 * 14 - 12 - 6;
    // Kept from before the scale changes, to show afterwards that returning to factor 1 brings
    // back the very same line breaks.
    const QStringList wideLines = wide.shownLines(200);
    TypeScale::shared().setFactor(1.6);
    // The room is a fixed number of pixels while the text grows by 1.6, so the sentence now needs
    // a second line. Lines remembered from the smaller size would still say one.
    EXPECT_EQ(wide.shownLines(room).size(), 2);
    TypeScale::shared().setFactor(1);
    EXPECT_EQ(wide.shownLines(room).size(), 1);
    EXPECT_EQ(wide.shownLines(200), wideLines);
    wide.setMessage(longOne.message());
    // Both banners now hold the same message, so they must break it alike at the same width; lines
    // remembered from the old message would show here.
    EXPECT_EQ(wide.shownLines(200), lines);
}

TEST_F(FakeTime, SpinnerTurnsOnlyWhileShownAndStandsStillUnderReduceMotion)
{
    QWidget window;
    auto *spinner = new Spinner(20, &window);
    EXPECT_EQ(spinner->size(), QSize(20, 20));
    EXPECT_FALSE(spinner->isTurning());
    window.show();
    EXPECT_TRUE(spinner->isTurning());
    // A step takes 80 ms, so 240 ms make three. The 800 ms that pass under reduce motion would be
    // ten more, yet the step stays at 3.
    clock.advance(80 * 3);
    EXPECT_EQ(spinner->step(), 3);

    AccessibilitySettings::shared().setReduceMotion(true);
    EXPECT_FALSE(spinner->isTurning());
    clock.advance(800);
    EXPECT_EQ(spinner->step(), 3);
    AccessibilitySettings::shared().setReduceMotion(false);
    EXPECT_TRUE(spinner->isTurning());

    spinner->hide();
    EXPECT_FALSE(spinner->isTurning());
    spinner->show();
    // The spinner itself was not hidden, its window was. It has to stop all the same, since a
    // child of a hidden window is not on screen.
    window.hide();
    EXPECT_FALSE(spinner->isTurning()) << "hidden with its window";
    // Reduce motion turned off while it is out of sight does not start it.
    AccessibilitySettings::shared().setReduceMotion(true);
    AccessibilitySettings::shared().setReduceMotion(false);
    EXPECT_FALSE(spinner->isTurning());
}

TEST(VTScrolledAway, CallsOnlyWhenTheStateChanges)
{
    QListWidget list;
    for (int i = 0; i < 200; ++i)
        list.addItem(QStringLiteral("Row %1").arg(i));
    // Makes the scroll bar count pixels, the unit of the threshold of 8, instead of rows.
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.resize(200, 100);
    QList<bool> calls;
    auto *modifier = new VTScrolledAway(&list, 8, [&](bool away) { calls << away; });
    list.show();
    EXPECT_TRUE(calls.isEmpty()); // nothing on first show
    // 8.0 is not yet away, as the limit must be exceeded; 8.5 reports true and 20 says nothing
    // new; back at 8.0 it reports false, and -3 again says nothing. Five offsets make two calls.
    for (const double offset : {8.0, 8.5, 20.0, 8.0, -3.0})
        modifier->offsetChanged(offset);
    EXPECT_EQ(calls, (QList<bool>{true, false}));
    // Scrolls through the real scroll bar, to show that the modifier listens to the list and does
    // not depend on offsetChanged being called by hand.
    list.verticalScrollBar()->setValue(30);
    EXPECT_EQ(calls, (QList<bool>{true, false, true}));
}

TEST(TurnCoalescer, RunsOnceOnTheNextTurnAndAFlushOrCancelLeavesTheQueuedTurnNothing)
{
    QObject context;
    int runs = 0;
    TurnCoalescer turn(&context, [&] { ++runs; });
    turn.request();
    turn.request();
    EXPECT_EQ(runs, 0);
    // Delivers the events posted to this one object without running an event loop. The two
    // requests before it share a single run.
    QCoreApplication::sendPostedEvents(&context);
    EXPECT_EQ(runs, 1);

    turn.request();
    turn.flush();
    EXPECT_EQ(runs, 2);
    // Nothing is pending after the first flush, so this one does not run the work, and neither
    // does the turn still queued from the request: the count stays at 2.
    turn.flush();
    QCoreApplication::sendPostedEvents(&context);
    EXPECT_EQ(runs, 2);

    // A request after the early run queues a fresh turn; the stale one finds nothing to do.
    turn.request();
    // Cancelling withdraws the first request but must not block the next one. The two requests
    // lead to one run, taking the count from 2 to 3.
    turn.cancel();
    turn.request();
    QCoreApplication::sendPostedEvents(&context);
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(turn.isPending());
}

TEST(TurnCoalescer, ATurnQueuedForAContextThatIsGoneIsDropped)
{
    int runs = 0;
    {
        // Declared before the coalescer, so it is destroyed after it. Qt discards events posted to
        // a destroyed object, so the queued turn must not reach the counter, which is declared
        // outside the block to be read afterwards.
        QObject context;
        TurnCoalescer turn(&context, [&] { ++runs; });
        turn.request();
    }
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(runs, 0);
}

TEST(MatrixZoomControl, StepsBySixWithinTheBounds)
{
    const QString key = QStringLiteral("matrixCellSize");
    Prefs &prefs = Prefs::shared();
    // Removes any stored size so that the control starts from its default.
    prefs.remove(key);
    MatrixZoomControl zoom(true);
    QList<double> seen;
    for (int i = 0; i < 4; ++i) {
        // Steps of 6 from 44 give 38 and 32; the next would be 26 and is held at 30. There the
        // button goes dead, so the fourth pass stops here.
        if (!zoom.minusButton()->isEnabled())
            break;
        zoom.minusButton()->click();
        seen << zoom.cellSize();
    }
    EXPECT_EQ(seen, (QList<double>{38, 32, 30}));
    EXPECT_FALSE(zoom.minusButton()->isEnabled());

    // The number is written behind the control's back, and below the least size. The buttons have
    // to follow the stored value without being told.
    prefs.setNumber(key, 29);
    EXPECT_FALSE(zoom.minusButton()->isEnabled());
    // The step starts from the stored 29 and gives 35. Raising 29 to the bound of 30 first would
    // give 36.
    zoom.plusButton()->click();
    EXPECT_EQ(zoom.cellSize(), 35);
    prefs.setNumber(key, 70);
    EXPECT_FALSE(zoom.plusButton()->isEnabled());
    zoom.minusButton()->click();
    EXPECT_EQ(zoom.cellSize(), 64);
    EXPECT_EQ(zoom.minusButton()->accessibleName(), u"Smaller crosspoints");
    prefs.remove(key);
}

// Both buttons are square targets of 34, embedded in a bar or free-standing.
TEST(MatrixZoomControl, ButtonsAreSquaresOf34InEitherForm)
{
    for (const bool embedded : {true, false}) {
        MatrixZoomControl zoom(embedded);
        zoom.show();
        QCoreApplication::processEvents();
        for (QToolButton *button : {zoom.minusButton(), zoom.plusButton()})
            EXPECT_EQ(button->size(), QSize(34, 34)) << embedded;
        EXPECT_GE(zoom.height(), 34) << embedded;
    }
}

TEST(LayoutGlyph, CellsOfTheOptionTile)
{
    const QSizeF tile(38, 27);
    struct Case {
        int columns;
        qsizetype count;
        QSizeF cell;
        double radius;
    };
    // Zero and negative column counts fall back to one cell that fills the tile. Two columns leave
    // a gap of 2: (38 - 2) / 2 = 18 and (27 - 2) / 2 = 12.5. Four leave three gaps of 1.5: (38 -
    // 4.5) / 4 = 8.375 and (27 - 4.5) / 4 = 5.625.
    const Case cases[] = {
        {1, 1, {38, 27}, 3},   {0, 1, {38, 27}, 3},        {-2, 1, {38, 27}, 3},
        {2, 4, {18, 12.5}, 2}, {4, 16, {8.375, 5.625}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.columns);
        const QList<QRectF> cells = LayoutGlyph::cells(c.columns, tile);
        ASSERT_EQ(cells.size(), c.count);
        EXPECT_EQ(cells.first().size(), c.cell);
        EXPECT_EQ(LayoutGlyph::cornerRadius(c.columns), c.radius);
    }
    // The gaps lie between the cells and not around them, so the last cell ends exactly at the
    // tile's corner: 4 × 8.375 + 3 × 1.5 = 38.
    EXPECT_EQ(LayoutGlyph::cells(4, tile).last().bottomRight(), QPointF(38, 27));

    QStringList chosen;
    // The current title, "none", matches neither option, so no tile starts out selected.
    MultiViewLayoutPicker picker({{QStringLiteral("Solo"), 1}, {QStringLiteral("2x2"), 2}},
                                 QStringLiteral("none"), [&](const QString &title) { chosen << title; });
    EXPECT_FALSE(picker.tiles()[0]->isSelected());
    picker.tiles()[1]->click();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("2x2")});
    EXPECT_FALSE(picker.tiles()[1]->isSelected()); // the owner decides
    EXPECT_EQ(picker.tiles()[1]->accessibleName(), u"2x2 layout");

    // The pointer deepens a tile's grey fill by easing over 0.12 s, and lightens it again.
    LayoutOption *option = picker.tiles()[0];
    // The event is sent straight to the tile, so the test does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(option, &enter);
    EXPECT_TRUE(option->isHovering());
    EXPECT_EQ(option->hoverEase()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(option->hoverEase()->duration(), 120);
    // Attached while the easing is still running: no events are processed between the enter event
    // and the wait, so the finish cannot be missed.
    QSignalSpy eased(option->hoverEase(), &QAbstractAnimation::finished);
    ASSERT_TRUE(eased.wait(2000));
    EXPECT_DOUBLE_EQ(option->fillOpacity(), 0.49);
    AccessibilitySettings::shared().setReduceMotion(true);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(option, &leave);
    EXPECT_DOUBLE_EQ(option->fillOpacity(), 0.35); // no motion: at once
    AccessibilitySettings::shared().setReduceMotion(false);
}

TEST(MatrixGeometry, HoverFindsTheCellUnderAPoint)
{
    // Cells of 44 with gaps of 5 repeat every 49, in 4 columns and 3 rows. The first starts one
    // gap past the headers, at x = 120 + 5 and y = 30 + 5, so column 1 starts at 174 and column 3
    // covers 272 to 316.
    const MatrixGeometry geometry{30, 120, 44, 5, 4, 3};
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QPointF point;
        std::optional<MatrixHover> expected;
    };
    // A cell's far edge still belongs to it: 169 hits and 170 falls into the gap, which lasts
    // until 174. 321 is where a fifth column would start. NaN and 1e300 have no integer index, so
    // they must be turned away before any conversion to int, which would be undefined for them.
    const Case cases[] = {
        {{125, 35}, MatrixHover{0, 0}}, {{169, 79}, MatrixHover{0, 0}}, {{170, 35}, std::nullopt},
        {{173.9, 35}, std::nullopt},    {{174, 35}, MatrixHover{1, 0}}, {{124.9, 40}, std::nullopt},
        {{200, 34.9}, std::nullopt},    {{321, 35}, std::nullopt},      {{316, 177}, MatrixHover{3, 2}},
        {{316.5, 35}, std::nullopt},    {{nan, 40}, std::nullopt},      {{1e300, 40}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x() << "," << c.point.y());
        EXPECT_EQ(geometry.hover(c.point), c.expected);
    }
    // With cell and gap both 0 there is nothing to divide a position by, so the answer has to be
    // no cell at all.
    EXPECT_EQ((MatrixGeometry{30, 120, 0, 0, 4, 3}.hover({130, 40})), std::nullopt); // no pitch

    const auto bands = MatrixCrosshairLayer::bands(MatrixHover{2, 1}, geometry, QSizeF(400, 300));
    ASSERT_TRUE(bands);
    // Column 2 starts at 125 + 2 × 49 = 223 and row 1 at 35 + 49 = 84. Each band is one cell thick
    // and spans the whole of the given size the other way.
    EXPECT_EQ(bands->first, QRectF(223, 0, 44, 300));
    EXPECT_EQ(bands->second, QRectF(0, 84, 400, 44));
    // Indices count from 0, so column 4 of 4 and, below, row 3 of 3 are one past the end and get
    // no bands.
    EXPECT_FALSE(MatrixCrosshairLayer::bands(MatrixHover{4, 0}, geometry, QSizeF(400, 300)));
    EXPECT_FALSE(MatrixCrosshairLayer::bands(MatrixHover{0, 3}, geometry, QSizeF(400, 300)));

    MatrixHoverModel hover;
    MatrixViewportModel viewport;
    QSignalSpy hoverSpy(&hover, &MatrixHoverModel::hoverChanged);
    QSignalSpy viewportSpy(&viewport, &MatrixViewportModel::visibleRectChanged);
    EXPECT_EQ(viewport.visibleRect(), QRectF(0, 0, 2400, 1600));
    // Setting the same cell twice signals once and clearing it signals again, hence two. The
    // viewport is handed the rectangle it already holds and must stay silent, which spares
    // listeners needless repaints.
    hover.setHover(MatrixHover{1, 1});
    hover.setHover(MatrixHover{1, 1});
    hover.setHover(std::nullopt);
    viewport.setVisibleRect(QRectF(0, 0, 2400, 1600));
    EXPECT_EQ(hoverSpy.count(), 2);
    EXPECT_EQ(viewportSpy.count(), 0);
}

TEST(LevelTint, FirstLevelWithTheIndexDecides)
{
    RouterState state;
    state.levels = {{1, QStringLiteral("Video"), LevelKind::video},
                    {2, QStringLiteral("Audio"), LevelKind::audio},
                    {2, QStringLiteral("Data"), LevelKind::data},
                    {4, QStringLiteral("Multi"), LevelKind::multi}};
    EXPECT_EQ(levelTint(state, 1), SystemColor::blue);
    // Index 2 appears twice, as audio and then as data. The first entry decides, so the tint is
    // green.
    EXPECT_EQ(levelTint(state, 2), SystemColor::green);
    EXPECT_EQ(levelTint(state, 4), SystemColor::purple);
    // An index that no level has falls back to the accent, as does a state with no levels at all.
    EXPECT_EQ(levelTint(state, 9), SystemColor::accent);
    EXPECT_EQ(levelTint(RouterState{}, 1), SystemColor::accent);
}

// Views restyle their buttons on every state change, handing the same symbol again: the inked
// icon stays while neither the drawing nor its colours change, since every new one leaves its
// pixmaps in the process's pixmap cache. A new tint, symbol or scheme inks afresh.
TEST(GlassButton, ARestyleThatChangesNothingKeepsItsInkedIcon)
{
    SymbolIcon::installTheme();
    ThemeManager &theme = ThemeManager::shared();
    theme.setTheme(AppTheme::light);
    QToolButton button;
    // Hands the button its plain symbol before styling it, as a refreshing view does, and so
    // overwrites the inked icon. An unchanged cache key after that means the style put the earlier
    // inked icon back instead of drawing a new one.
    const auto restyle = [&button](const QString &symbol, SystemColor tint) {
        button.setIcon(SymbolIcon::icon(symbol));
        vtGlassButtonStyle(&button, false, tint);
        return button.icon().cacheKey();
    };
    const qint64 first = restyle(QStringLiteral("link"), SystemColor::label);
    for (int refresh = 0; refresh < 3; ++refresh)
        EXPECT_EQ(restyle(QStringLiteral("link"), SystemColor::label), first);
    const qint64 tinted = restyle(QStringLiteral("link"), SystemColor::red);
    EXPECT_NE(tinted, first);
    const qint64 other = restyle(QStringLiteral("scissors"), SystemColor::red);
    EXPECT_NE(other, tinted);
    theme.setTheme(AppTheme::dark);
    EXPECT_NE(button.icon().cacheKey(), other) << "a scheme switch inks the symbol afresh";
    EXPECT_EQ(restyle(QStringLiteral("scissors"), SystemColor::red), button.icon().cacheKey());
    theme.setTheme(AppTheme::light);
}
