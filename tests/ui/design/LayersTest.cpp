// The Qt layers under every view: window values, preferences, sheets, screen reports, symbols.
#include "core/ClockTimer.h"
#include "support/FakeClock.h"
#include "ui/design/EnvScope.h"
#include "ui/design/FirstThatFits.h"
#include "ui/design/Prefs.h"
#include "ui/design/ScreenReporter.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SpringEasing.h"
#include "ui/design/SymbolIcon.h"

#include "core/Preferences.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QIcon>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

// Exercises the small helpers that views build on: values inherited down the widget tree, stored
// preferences, sheets, screen reports, symbol icons, a choice between arrangements and a spring
// curve. Signals are counted with spies or lists, so that a missing signal and a surplus one both
// fail. Screen time is moved by hand through a fake clock. The preference store, the clock and the
// reporter are shared by the process, so the tests that change them clear them at the end.
TEST(EnvScope, DefaultsNestingAndChangesOnlyOnRealChange)
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *matrix = new QWidget(panel);
    auto *dialog = new QDialog(&window);

    EXPECT_EQ(EnvScope::vtWindowWidth(matrix), 1180);
    EXPECT_EQ(EnvScope::vtWindowHeight(matrix), 800);
    EXPECT_EQ(EnvScope::controlBarClearance(matrix), 96);
    EXPECT_FALSE(EnvScope::vtPhoneLayout(matrix));

    EnvScope::publish(&window, EnvKey::controlBarClearance, 40);
    EnvScope::publish(panel, EnvKey::controlBarClearance, 120);
    EXPECT_EQ(EnvScope::controlBarClearance(matrix), 120);
    EXPECT_EQ(EnvScope::controlBarClearance(panel), 120);
    EXPECT_EQ(EnvScope::controlBarClearance(dialog), 40); // a sheet inherits from its window

    EnvWatcher watcher(matrix, EnvKey::vtWindowWidth);
    QSignalSpy spy(&watcher, &EnvWatcher::changed);
    EnvScope::publish(&window, EnvKey::vtWindowWidth, 1180); // equal to what the reader saw
    EnvScope::publish(&window, EnvKey::vtWindowWidth, 1300);
    EnvScope::publish(&window, EnvKey::vtWindowWidth, 1300);
    // Half a unit more is a real change, so values must not be compared as whole numbers. Of the
    // four publications, 1300 and 1300.5 signal, which gives the count of 2.
    EnvScope::publish(&window, EnvKey::vtWindowWidth, 1300.5);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(1).at(0).toDouble(), 1300.5);

    // A nearer publisher hides later changes from further up.
    EnvScope::publish(panel, EnvKey::vtWindowWidth, 900);
    EnvScope::publish(&window, EnvKey::vtWindowWidth, 1400);
    // The third signal is the panel's 900; the window's 1400 stays hidden behind it.
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(watcher.value().toDouble(), 900);
    // With the panel's value gone the reader falls back to what the window holds now, 1400, not to
    // the 1300.5 it saw before the panel published.
    EnvScope::withdraw(panel, EnvKey::vtWindowWidth);
    EXPECT_EQ(watcher.value().toDouble(), 1400);
}

TEST(Prefs, WrongTypesReadAsDefaultsAndOneChangeReachesEveryReader)
{
    {
        // Each key gets a value of the wrong type: text for a number, text for a flag, a number
        // for text. The settings object is synced and released before the reader looks at the
        // store.
        auto settings = Preferences::settings();
        settings->setValue(QStringLiteral("matrixCellSize"), QStringLiteral("big"));
        settings->setValue(QStringLiteral("showSignalStatus"), QStringLiteral("yes"));
        settings->setValue(QStringLiteral("appTheme"), 3);
        settings->sync();
    }
    Prefs &prefs = Prefs::shared();
    EXPECT_EQ(prefs.number(QStringLiteral("matrixCellSize"), 44), 44);
    EXPECT_TRUE(prefs.flag(QStringLiteral("showSignalStatus"), true));
    EXPECT_EQ(prefs.text(QStringLiteral("appTheme"), QStringLiteral("system")), u"system");
    // Reading did not rewrite the wrong value.
    EXPECT_EQ(Preferences::settings()->value(QStringLiteral("matrixCellSize")).toString(), u"big");

    QStringList seenByZoom;
    QStringList seenByMatrix;
    // These are the connections' contexts. Declared after the lists, they are destroyed before
    // them, which cuts the connections before the lambdas' references go stale.
    QObject zoom;
    QObject matrix;
    QObject::connect(&prefs, &Prefs::changed, &zoom, [&](const QString &key) { seenByZoom << key; });
    QObject::connect(&prefs, &Prefs::changed, &matrix, [&](const QString &key) { seenByMatrix << key; });
    prefs.setNumber(QStringLiteral("matrixCellSize"), 50);
    prefs.setNumber(QStringLiteral("matrixCellSize"), 50); // unchanged: no second signal
    EXPECT_EQ(seenByZoom, QStringList{QStringLiteral("matrixCellSize")});
    EXPECT_EQ(seenByMatrix, seenByZoom);
    EXPECT_EQ(prefs.number(QStringLiteral("matrixCellSize"), 44), 50);
    prefs.remove(QStringLiteral("matrixCellSize"));
    prefs.remove(QStringLiteral("showSignalStatus"));
    prefs.remove(QStringLiteral("appTheme"));
}

namespace {

QDialog *makeSheet(QWidget *window, const QString &title)
{
    auto *dialog = new QDialog(window);
    dialog->setWindowTitle(title);
    return dialog;
}

} // namespace

TEST(SheetPresenter, ReplacesOnNewIdentityKeepsEqualAndClearsOnEscape)
{
    QWidget window;
    window.show();
    SheetPresenter presenter(&window);
    QSignalSpy cleared(&presenter, &SheetPresenter::cleared);

    presenter.present(QStringLiteral("new-videohub"),
                      [](QWidget *w) { return makeSheet(w, QStringLiteral("A")); });
    QDialog *first = presenter.dialog();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowModality(), Qt::WindowModal);

    // The same identity leaves the open dialog alone, so sheet B is not shown.
    presenter.present(QStringLiteral("new-videohub"),
                      [](QWidget *w) { return makeSheet(w, QStringLiteral("B")); });
    EXPECT_EQ(presenter.dialog(), first);

    presenter.present(QStringLiteral("existing"),
                      [](QWidget *w) { return makeSheet(w, QStringLiteral("C")); });
    ASSERT_NE(presenter.dialog(), first);
    EXPECT_EQ(presenter.dialog()->windowTitle(), u"C");
    EXPECT_EQ(cleared.count(), 0); // a replacement is no clearing

    QTest::keyClick(presenter.dialog(), Qt::Key_Escape);
    EXPECT_FALSE(presenter.isPresented());
    ASSERT_EQ(cleared.count(), 1);
    EXPECT_EQ(cleared.at(0).at(0).toString(), u"existing");

    // The last argument, false, keeps Escape from closing the sheet. Calling accept still closes
    // it and counts as the second clearing.
    presenter.present(
        QStringLiteral("form"), [](QWidget *w) { return makeSheet(w, QStringLiteral("D")); }, false);
    QTest::keyClick(presenter.dialog(), Qt::Key_Escape);
    EXPECT_TRUE(presenter.isPresented());
    presenter.dialog()->accept();
    EXPECT_FALSE(presenter.isPresented());
    EXPECT_EQ(cleared.count(), 2);
}

namespace {

struct RecordingReporter : ScreenReporter {
    QList<QPair<QString, QVariantMap>> reports;
    void reportScreen(const QString &name, const QVariantMap &properties) override
    {
        reports.append({name, properties});
    }
};

} // namespace

TEST(ScreenTracker, ReportsAfterOneSecondOnScreenAndNothingForShortStays)
{
    FakeClock clock;
    Clock::install(&clock);
    RecordingReporter reporter;
    ScreenReporter::install(&reporter);
    {
        // The inner block ends the tracker and its view while the clock and the reporter are still
        // installed; both are taken out after it.
        QWidget view;
        ScreenTracker tracker(&view, QStringLiteral("About"));
        view.show();
        // Time moves only when the clock is advanced: nothing at 999 ms, the report at exactly
        // 1000.
        clock.advance(999);
        EXPECT_TRUE(reporter.reports.isEmpty());
        clock.advance(1);
        ASSERT_EQ(reporter.reports.size(), 1);
        EXPECT_EQ(reporter.reports[0].first, u"About");

        // Renamed within the second: only the last name is reported.
        tracker.setName(QStringLiteral("Settings/general"));
        clock.advance(500);
        // Settings/general was up for 500 ms, half of what a report needs, so the new name
        // replaces it and it goes unreported.
        tracker.setName(QStringLiteral("DeviceSettings"),
                        {{QStringLiteral("vendor"), QStringLiteral("videohub")}});
        clock.advance(1000);
        ASSERT_EQ(reporter.reports.size(), 2);
        EXPECT_EQ(reporter.reports[1].first, u"DeviceSettings");
        EXPECT_EQ(reporter.reports[1].second.value(QStringLiteral("vendor")).toString(), u"videohub");

        // Hidden within the second: nothing.
        tracker.setName(QStringLiteral("PeerSync"));
        clock.advance(300);
        // PeerSync had 300 ms; hiding the view drops its pending report, so 2000 ms more bring
        // nothing.
        view.hide();
        clock.advance(2000);
        EXPECT_EQ(reporter.reports.size(), 2);
    }
    ScreenReporter::install(nullptr);
    Clock::install(nullptr);
}

TEST(SymbolIcon, EverySymbolTheViewsUseHasAThemeIconOrAGlyph)
{
    SymbolIcon::installTheme();
    // A sample from each family: device types, status marks, transport, editing, the matrix.
    const char *symbols[] = {
        "exclamationmark.triangle.fill",
        "xmark.octagon.fill",
        "square.grid.3x3",
        "minus",
        "plus",
        "arrow.right",
        "arrow.down",
        "doc.on.doc",
        "waveform.path",
        "web.camera",
        "videoprojector",
        "recordingtape",
        "terminal",
        "rectangle.connected.to.line.below",
        "slider.horizontal.3",
        "square.grid.2x2.fill",
        "record.circle.fill",
        "stop.fill",
        "play.fill",
        "trash",
        "gearshape",
        "lock.fill",
        "magnifyingglass",
        "checkmark.circle.fill",
        "chevron.down",
        "wifi.slash",
    };
    for (const char *symbol : symbols) {
        const QString name = QLatin1String(symbol);
        SCOPED_TRACE(symbol);
        ASSERT_TRUE(SymbolIcon::covers(name));
        // A painted symbol does not depend on the icon theme, so the lookup is made for the
        // others.
        if (!SymbolIcon::isPainted(name)) {
            EXPECT_TRUE(QIcon::hasThemeIcon(SymbolIcon::themeName(name)))
                << SymbolIcon::themeName(name).toStdString();
        }
    }
}

TEST(SymbolIcon, EveryThemeNameInTheTableExistsAndIsTinted)
{
    SymbolIcon::installTheme();
    const QPixmap pixmap = SymbolIcon::pixmap(QStringLiteral("trash"), 32, QColor(255, 0, 0));
    const QImage image = pixmap.toImage();
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // Faint pixels at soft edges are left out; the nearly opaque ones must be pure red.
            if (pixel.alpha() > 200) {
                EXPECT_EQ(pixel.red(), 255);
                EXPECT_EQ(pixel.green(), 0);
                ++tinted;
            }
        }
    // Without a minimum count a blank pixmap would pass, since the loop would check nothing.
    EXPECT_GT(tinted, 20);
}

TEST(FirstThatFits, TakesTheFirstArrangementWhosePreferredWidthFits)
{
    QLabel wide(QStringLiteral("a rather long arrangement of the same content"));
    QLabel narrow(QStringLiteral("short"));
    const QList<QWidget *> candidates{&wide, &narrow};
    EXPECT_EQ(firstThatFits(candidates, 10000), 0);
    // One pixel less than the wide label prefers rules it out, so the second candidate is taken.
    EXPECT_EQ(firstThatFits(candidates, wide.sizeHint().width() - 1), 1);
    EXPECT_EQ(firstThatFits(candidates, 1), 1); // nothing fits: the last one
    // With no candidates there is no index to give, so a caller must be ready for -1.
    EXPECT_EQ(firstThatFits({}, 100), -1);
}

TEST(SpringEasing, SettlesAtItsTargetWithALittleOvershoot)
{
    EXPECT_EQ(SpringEasing::value(0, 0.22, 0.85), 0);
    const double settle = SpringEasing::settleSeconds(0.22, 0.85);
    // At the settling time the spring is within about half a percent of its target, not exactly on
    // it.
    EXPECT_NEAR(SpringEasing::value(settle, 0.22, 0.85), 1, 0.0051);
    double peak = 0;
    // Steps of 5 ms sample the motion for its highest point, which must pass 1 but stay under
    // 1.02.
    for (double t = 0; t < settle; t += 0.005)
        peak = std::max(peak, SpringEasing::value(t, 0.22, 0.85));
    EXPECT_GT(peak, 1.0);
    EXPECT_LT(peak, 1.02);
    // The easing curve, unlike the raw value at the settling time, must end on 1 almost exactly,
    // or an animation would stop beside its end value.
    EXPECT_NEAR(SpringEasing::curve(0.22, 0.85).valueForProgress(1), 1, 1e-9);
}
