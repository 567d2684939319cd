#include "OperatorDayRig.h"

#include "ui/design/VTSegment.h"
#include "ui/switcher/SwitcherButton.h"

#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QToolButton>

// A theme switch with panels on screen: every heading, button and symbol is drawn again in the
// new scheme at once, so none is left in the old scheme's colour on the new background.
namespace {

QHash<QRgb, int> colourCounts(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    }
    return counts;
}

QRgb commonColour(const QHash<QRgb, int> &counts)
{
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            common = it.key();
        }
    }
    return common;
}

QRgb commonColour(const QImage &image)
{
    return commonColour(colourCounts(image));
}

// How far the picture's most distant pixel lies from its most common colour, in grey levels: the
// contrast of what is drawn there against its own background. Near 0 when text or a symbol is
// drawn in the background's own colour.
int inkContrast(const QImage &image)
{
    const QHash<QRgb, int> counts = colourCounts(image);
    const QRgb background = commonColour(counts);
    int contrast = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        contrast = std::max(contrast, std::abs(qGray(it.key()) - qGray(background)));
    return contrast;
}

int distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

QString themeName(AppTheme theme)
{
    return theme == AppTheme::dark ? QStringLiteral("dark") : QStringLiteral("light");
}

class ThemeSwitchTest : public OperatorDayRig {
protected:
    void TearDown() override
    {
        OperatorDayRig::TearDown();
        ThemeManager::shared().setTheme(AppTheme::system);
    }

    void open(const QList<RouterConnection> &devices)
    {
        ThemeManager::shared().setTheme(AppTheme::light);
        launchWith(devices);
    }

    void switchTo(AppTheme theme)
    {
        ThemeManager::shared().setTheme(theme);
        settle();
    }

    // The window as the operator sees it, saved for review.
    QImage shoot(const QString &name) const
    {
        const QImage shot = window->grab().toImage();
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        shot.save(QStringLiteral("%1/theme-%2.png").arg(QStringLiteral(VANTREL_SCREENSHOT_DIR), name));
        return shot;
    }

    // The widget's part of the window that is on screen; empty when it is scrolled away.
    QRect onScreen(const QWidget *widget) const
    {
        QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
        for (const QWidget *above = widget->parentWidget(); above && above != window;
             above = above->parentWidget())
            shown &= QRect(above->mapTo(window, QPoint(0, 0)), above->size());
        return shown & window->rect();
    }

    // Its text or symbol stands out from its own background in the window's picture. Quiet
    // headings are drawn faint on purpose; a symbol in the label colour stands out far more.
    void expectReadable(const QImage &shot, const QWidget *widget, const QString &what, int least = 40)
    {
        const QRect area = onScreen(widget);
        if (area.width() < 8 || area.height() < 8)
            return;
        EXPECT_GE(inkContrast(shot.copy(area)), least) << what.toStdString() << " blends into its background";
    }
};

TEST_F(ThemeSwitchTest, SwitcherControlsFollowEverySwitch)
{
    const RouterConnection switcher =
        simulated(QStringLiteral("Switcher Demo"), RouterVendor::blackmagicATEM);
    open({switcher});
    click(switcher.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    settle();
    shoot(QStringLiteral("switcher-before"));
    for (const AppTheme theme : {AppTheme::dark, AppTheme::light, AppTheme::dark}) {
        switchTo(theme);
        const QImage shot = shoot(QStringLiteral("switcher-after-") + themeName(theme));
        SCOPED_TRACE(themeName(theme).toStdString());
        QStringList seen;
        for (const SwitcherButton *button : panel()->findChildren<SwitcherButton *>()) {
            if (button->isVisible() && !button->text().isEmpty()) {
                expectReadable(shot, button, button->text());
                seen << button->text();
            }
        }
        for (const QLabel *label : panel()->findChildren<QLabel *>()) {
            const QString text = label->text();
            // The small capital headings: M/E, TRANSITION, T-BAR, NEXT TRANSITION, UPSTREAM …
            if (label->isVisible() && text.size() >= 3 && text == text.toUpper() &&
                text.contains(QRegularExpression(QStringLiteral("[A-Z]")))) {
                expectReadable(shot, label, text);
                seen << text;
            }
        }
        for (const char *name : {"FTB", "CUT", "AUTO", "BKGD", "KEY 1", "1", "Multiviewer", "M/E",
                                 "TRANSITION", "T-BAR", "NEXT TRANSITION", "UPSTREAM"})
            EXPECT_TRUE(seen.contains(QString::fromLatin1(name))) << name << " was not on screen";
    }
}

TEST_F(ThemeSwitchTest, GroupPageSymbolsFollowEverySwitch)
{
    const RouterConnection deckA = simulated(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck);
    const RouterConnection deckB = simulated(QStringLiteral("Deck B"), RouterVendor::blackmagicHyperDeck);
    open({deckA, deckB});
    sidebar().newGroup(deckA, {deckB});
    settle();
    ASSERT_EQ(store().groups().groups().size(), 1);
    click(store().groups().groups().first().id);
    settle();
    shoot(QStringLiteral("group-before"));
    for (const AppTheme theme : {AppTheme::dark, AppTheme::light, AppTheme::dark}) {
        switchTo(theme);
        const QImage shot = shoot(QStringLiteral("group-after-") + themeName(theme));
        SCOPED_TRACE(themeName(theme).toStdString());
        const QToolButton *pencil = nullptr;
        const QToolButton *add = nullptr;
        for (const QToolButton *button : window->findChildren<QToolButton *>()) {
            if (button->isVisible() && button->accessibleName() == QLatin1String("Rename group"))
                pencil = button;
            if (button->isVisible() && button->text().startsWith(QLatin1String("Add ")))
                add = button;
        }
        ASSERT_NE(pencil, nullptr);
        ASSERT_NE(add, nullptr);
        expectReadable(shot, pencil, QStringLiteral("the rename pencil"), 120);
        // The plus symbol alone, left of the title: the title's text follows the palette anyway.
        QRect plus = onScreen(add);
        plus.setWidth(std::min(plus.width(), add->iconSize().width() + 3));
        EXPECT_GE(inkContrast(shot.copy(plus)), 120) << "the plus of " << add->text().toStdString();
    }
}

// The selected segment of a segmented control, titled or with a symbol, stands apart from the
// others, and its title reads on it, in the scheme switched to after the controls were made.
TEST_F(ThemeSwitchTest, SelectedSegmentStandsOutAfterASwitch)
{
    for (const AppTheme from : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(from);
        QWidget host;
        host.setWindowTitle(QStringLiteral("Segments"));
        auto *control = new VTSegment(QStringLiteral("Theme"),
                                      {{QStringLiteral("System"), QStringLiteral("system")},
                                       {QStringLiteral("Light"), QStringLiteral("light")},
                                       {QStringLiteral("Dark"), QStringLiteral("dark")}},
                                      &host);
        control->setValue(QStringLiteral("light"));
        auto *picker = new VTSegment(
            QStringLiteral("Take"),
            {{QStringLiteral("Direct")}, {QStringLiteral("Confirm"), {}, QStringLiteral("checkmark")}},
            &host);
        picker->setCurrent(1);
        picker->move(0, 40);
        host.resize(400, 80);
        host.show();
        const AppTheme to = from == AppTheme::light ? AppTheme::dark : AppTheme::light;
        ThemeManager::shared().setTheme(to);
        QCoreApplication::processEvents();
        host.grab().save(QStringLiteral("%1/theme-segments-%2.png")
                             .arg(QStringLiteral(VANTREL_SCREENSHOT_DIR), themeName(to)));
        SCOPED_TRACE(themeName(to).toStdString());
        const QList<QAbstractButton *> controlSegments = control->segments();
        const QList<QAbstractButton *> pickerSegments = picker->segments();
        for (const auto &[selected, other] : {std::pair(controlSegments.at(1), controlSegments.at(2)),
                                              std::pair(pickerSegments.at(1), pickerSegments.at(0))}) {
            ASSERT_TRUE(selected->isChecked());
            const QImage on = selected->grab().toImage();
            const QImage off = other->grab().toImage();
            EXPECT_GE(distance(commonColour(on), commonColour(off)), 90) << selected->text().toStdString();
            EXPECT_GE(inkContrast(on.copy(on.rect().adjusted(2, 2, -2, -2))), 90)
                << selected->text().toStdString();
        }
    }
}

} // namespace
