#include "OperatorDayRig.h"

#include "ui/design/SystemColor.h"
#include "ui/design/ViewServices.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QSet>

// A theme switch with a device panel on screen: every part of the panel paints as it does in a
// panel opened in that theme, so nothing keeps a colour taken when it was built.
namespace {

struct SwitchKind {
    const char *name;
    RouterVendor simulates;
};

const SwitchKind switchKinds[] = {
    {"camera", RouterVendor::viscaCamera},          {"camerapanel", RouterVendor::panasonicController},
    {"deck", RouterVendor::blackmagicHyperDeck},    {"offload", RouterVendor::hyperDeckTransport},
    {"supersource", RouterVendor::atemSuperSource},
};

// Where a widget sits in its panel: each step down names the class and its place among the
// siblings of that class, which a panel built again from the same state repeats.
QString pathOf(const QWidget *widget, const QWidget *panel)
{
    QStringList steps;
    for (const QWidget *at = widget; at && at != panel; at = at->parentWidget()) {
        const char *kind = at->metaObject()->className();
        int place = 0;
        if (const QWidget *parent = at->parentWidget()) {
            for (const QObject *sibling : parent->children()) {
                if (sibling == at)
                    break;
                if (sibling->isWidgetType() && qstrcmp(sibling->metaObject()->className(), kind) == 0)
                    ++place;
            }
        }
        steps.prepend(QStringLiteral("%1[%2]").arg(QString::fromLatin1(kind)).arg(place));
    }
    return steps.join(u'/');
}

QString describeWidget(const QWidget *widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
        button && !button->text().isEmpty())
        return text + QStringLiteral(" \"%1\"").arg(button->text());
    if (const auto *label = qobject_cast<const QLabel *>(widget); label && !label->text().isEmpty())
        return text + QStringLiteral(" \"%1\"").arg(label->text().left(40));
    if (!widget->accessibleName().isEmpty())
        return text + QStringLiteral(" [%1]").arg(widget->accessibleName());
    return text;
}

// The colours a part paints, each with the share of its pixels it covers.
using Colours = QHash<QRgb, double>;

Colours coloursOf(const QImage &look)
{
    Colours shares;
    const double pixel = 1.0 / (double(look.width()) * look.height());
    for (int y = 0; y < look.height(); ++y) {
        for (int x = 0; x < look.width(); ++x)
            shares[look.pixel(x, y)] += pixel;
    }
    return shares;
}

// One paints a colour over a share of itself that the other hardly paints at all. Texts cut to
// another width or a list scrolled elsewhere move the same colours around, which is no matter.
bool paintsOtherColours(const Colours &one, const Colours &other)
{
    for (auto it = one.cbegin(); it != one.cend(); ++it) {
        if (it.value() >= 0.01 && other.value(it.key()) < 0.002)
            return true;
    }
    return false;
}

struct Part {
    Colours colours;
    QString name;
};

// What each shown widget paints by itself, its children left out, over its window background.
QMap<QString, Part> partsOf(QWidget *panel)
{
    QMap<QString, Part> parts;
    for (QWidget *widget : panel->findChildren<QWidget *>()) {
        if (!widget->isVisible() || widget->isWindow() || widget->size().isEmpty())
            continue;
        QImage look(widget->size(), QImage::Format_ARGB32_Premultiplied);
        look.fill(Qt::transparent);
        widget->render(&look, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        parts.insert(pathOf(widget, panel), {coloursOf(look), describeWidget(widget)});
    }
    return parts;
}

// The parts both panels show that paint in different colours.
QSet<QString> differing(const QMap<QString, Part> &one, const QMap<QString, Part> &other)
{
    QSet<QString> paths;
    for (auto it = one.cbegin(); it != one.cend(); ++it) {
        const auto match = other.constFind(it.key());
        if (match != other.cend() &&
            (paintsOtherColours(it->colours, match->colours) ||
             paintsOtherColours(match->colours, it->colours)))
            paths.insert(it.key());
    }
    return paths;
}

class PanelThemeSwitchTest : public OperatorDayRig, public ::testing::WithParamInterface<SwitchKind> {
protected:
    void SetUp() override
    {
        OperatorDayRig::SetUp();
        kind.name = QStringLiteral("Switch ") + QString::fromLatin1(GetParam().name);
        kind.vendor = RouterVendor::simulator;
        kind.simulates = GetParam().simulates;
        kind.simSourceCount = 14;
        kind.simDestinationCount = 12;
        other.name = QStringLiteral("Another router");
        other.vendor = RouterVendor::simulator;
        ThemeManager::shared().setTheme(AppTheme::light);
        launchWith({kind, other});
    }

    QWidget *kindPanel() const { return panel()->panel() ? panel()->panel() : panel(); }

    // The kind's panel on screen, connected, with its animations over.
    void showKind()
    {
        click(kind.id);
        ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
        rest();
    }

    void rest()
    {
        settle();
        runUntil([] { return false; }, 400);
        QTest::qWait(350);
        settle();
    }

    // The panel built again in the current theme, as selecting another device and back does.
    QMap<QString, Part> reopened()
    {
        const QPointer<QWidget> before = kindPanel();
        click(other.id);
        settle();
        showKind();
        EXPECT_TRUE(before.isNull() || before.data() != kindPanel()) << "the panel was not built again";
        return partsOf(kindPanel());
    }

    void save(const QString &theme)
    {
        const QString shot =
            QStringLiteral("%1/theme-switch-%2-%3.png")
                .arg(QStringLiteral(VANTREL_SCREENSHOT_DIR), QString::fromLatin1(GetParam().name), theme);
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        window->grab().save(shot);
    }

    RouterConnection kind;
    RouterConnection other;
};

TEST_P(PanelThemeSwitchTest, EveryPartPaintsInTheNewTheme)
{
    ASSERT_NO_FATAL_FAILURE(showKind());
    // Light to dark with the panel built in light, then back with the one built in dark.
    for (const AppTheme theme : {AppTheme::dark, AppTheme::light}) {
        const bool dark = theme == AppTheme::dark;
        SCOPED_TRACE(dark ? "dark" : "light");
        ThemeManager::shared().setTheme(theme);
        rest();
        save(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        EXPECT_EQ(kindPanel()->palette().color(QPalette::Window),
                  SystemColors::value(SystemColor::windowBackground,
                                      dark ? ColorScheme::dark : ColorScheme::light));
        const QMap<QString, Part> switched = partsOf(kindPanel());

        // Parts that move on their own (running time, pulses) differ between two fresh panels too.
        const QMap<QString, Part> fresh = reopened();
        const QSet<QString> moving = differing(fresh, reopened());
        ASSERT_GT(fresh.size(), 20);
        QStringList stale;
        for (const QString &path : differing(switched, fresh)) {
            if (!moving.contains(path))
                stale << switched.value(path).name + QStringLiteral(" at ") + path;
        }
        stale.sort();
        EXPECT_TRUE(stale.isEmpty()) << "kept the old theme's colours:\n" << stale.join(u'\n').toStdString();
    }
}

// The sheets the window opens over the registry, the offline devices first, with a device
// that is offline: each paints after a switch as the same sheet opened in the new theme.
TEST_F(OperatorDayRig, EverySheetOverTheRegistryPaintsInTheNewTheme)
{
    RouterConnection offline;
    offline.name = QStringLiteral("Unplugged hub");
    offline.vendor = RouterVendor::blackmagicVideohub;
    offline.host = QStringLiteral("127.0.0.1");
    offline.port = 9;
    ThemeManager::shared().setTheme(AppTheme::light);
    launchWith({offline});
    const ViewServices &views = ViewServices::shared();
    const QList<std::pair<const char *, std::function<QDialog *()>>> sheets{
        {"offline devices",
         [&]() -> QDialog * {
             return views.offlineDevicesSheet ? views.offlineDevicesSheet(store(), {}, window) : nullptr;
         }},
        {"nearby copies",
         [&]() -> QDialog * { return views.peerSyncSheet ? views.peerSyncSheet(store(), window) : nullptr; }},
        {"add device", [&]() -> QDialog * {
             return views.addDeviceSheet ? views.addDeviceSheet(store(), window) : nullptr;
         }}};
    const auto rest = [this] {
        settle();
        runUntil([] { return false; }, 400);
        settle();
    };
    for (const auto &[name, open] : sheets) {
        SCOPED_TRACE(name);
        ThemeManager::shared().setTheme(AppTheme::light);
        QPointer<QDialog> kept = open();
        ASSERT_NE(kept.data(), nullptr);
        kept->open();
        rest();
        ThemeManager::shared().setTheme(AppTheme::dark);
        rest();
        const QMap<QString, Part> switched = partsOf(kept);
        // Parts that move on their own (a spinner) differ from themselves as the clock runs.
        QPointer<QDialog> fresh = open();
        fresh->resize(kept->size());
        fresh->open();
        rest();
        const QMap<QString, Part> first = partsOf(fresh);
        QSet<QString> moving;
        for (int step = 0; step < 12; ++step) {
            clock.advance(80);
            settle();
            moving.unite(differing(first, partsOf(fresh)));
        }
        delete fresh.data();
        rest();
        QStringList stale;
        for (const QString &path : differing(switched, first))
            if (!moving.contains(path))
                stale << switched.value(path).name + QStringLiteral(" at ") + path;
        stale.sort();
        EXPECT_TRUE(stale.isEmpty()) << "kept the old theme's colours:\n" << stale.join(u'\n').toStdString();
        delete kept.data();
        rest();
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PanelThemeSwitchTest, ::testing::ValuesIn(switchKinds),
                         [](const ::testing::TestParamInfo<SwitchKind> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
