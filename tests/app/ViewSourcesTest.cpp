#include "FactChanges.h"

#include "support/QuietDriver.h"

#include "core/UndoManager.h"
#include "ui/design/ThemeManager.h"

#include <gtest/gtest-spi.h>

#include <QTimer>
#include <QWidget>

// The keeps-place check finds what a view follows from the connections the view makes: a source it
// knows gives its facts or is announced again, and one it does not know fails by its class and
// signal, as a source added to the program tomorrow would.
namespace {

TEST(ViewSourcesTest, TheCheckFindsEverySourceAViewConnectsTo)
{
    QWidget view;
    auto *row = new QWidget(&view);
    QuietDriver unknown;
    UndoManager undo;
    QTimer plumbing;
    int heard = 0;
    std::unique_ptr<FactRecorder> recorder = std::make_unique<FactRecorder>();
    QObject::connect(&ThemeManager::shared(), &ThemeManager::schemeChanged, row, [] {});
    QObject::connect(&unknown, &RouterDriver::event, &view, [] {});
    QObject::connect(&undo, &UndoManager::changed, row, [&heard] { ++heard; });
    // Not sources: Qt's own timer, one view to another, and an engine object to itself.
    QObject::connect(&plumbing, &QTimer::timeout, &view, [] {});
    QObject::connect(row, &QObject::objectNameChanged, &view, [] {});
    QObject::connect(&undo, &UndoManager::changed, &undo, [] {});
    const QList<Followed> followed = recorder->followed();
    QStringList names;
    for (const Followed &each : followed)
        names << each.name();
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("ThemeManager::schemeChanged(ColorScheme)"),
                           QStringLiteral("RouterDriver::event(RouterDriverEvent)"),
                           QStringLiteral("UndoManager::changed()")}));
    EXPECT_TRUE(recorder->facts().contains(ViewRead{ViewRead::Fact::appearance, {}}))
        << "a view that follows the appearance reads it";

    QList<KeepsPlaceChecks::Change> changes;
    int landed = 0;
    EXPECT_NONFATAL_FAILURE(changes = FactChanges::announced(followed, [&landed] { ++landed; }),
                            "a view follows RouterDriver::event(RouterDriverEvent), whose facts");
    ASSERT_EQ(changes.size(), 1) << "the undo manager, announced again";
    recorder.reset();
    changes.first().make();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(landed, 1);
}

} // namespace
