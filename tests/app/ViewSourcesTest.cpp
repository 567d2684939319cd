#include "FactChanges.h"

#include "support/QuietDriver.h"

#include "core/UndoManager.h"
#include "groups/DeviceGroupStore.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TurnCoalescer.h"

#include <gtest/gtest-spi.h>

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

// The keeps-place check finds what a view follows from the connections the view makes: a source it
// knows gives its facts or is announced again, and one it does not know fails by its class and
// signal, as a source added to the program tomorrow would.
namespace {

// A view that shows how many groups there are, brought up to date on its next turn; `follows`
// says whether it follows the groups, or only the appearance.
class GroupCount : public QWidget {
public:
    GroupCount(DeviceGroupStore &groups, bool follows)
        : groups_(groups)
        , count_(new QLabel(this))
    {
        if (follows)
            connect(&groups_, &DeviceGroupStore::changed, this, [this] { turn_.request(); });
        connect(&ThemeManager::shared(), &ThemeManager::schemeChanged, this, [this] { turn_.request(); });
        turn_.request();
    }

private:
    DeviceGroupStore &groups_;
    QLabel *count_;
    TurnCoalescer turn_{this, [this] { count_->setNum(int(groups_.groups().size())); }};
};

// The check learns what a view reads as it brings itself up to date, whatever it connects to, and
// finds the view that reads a fact no signal it follows tells it of.
TEST(ViewSourcesTest, TheCheckFindsAViewThatReadsAFactItDoesNotFollow)
{
    QTemporaryDir folder;
    DeviceGroupStore groups(folder.path());
    const DeviceGroup stage{QUuid::createUuid(), QStringLiteral("Stage"), QStringLiteral("deck"), {}};
    groups.setGroups({stage});
    auto recorder = std::make_unique<FactRecorder>();
    GroupCount follows(groups, true);
    GroupCount misses(groups, false);
    QApplication::processEvents();
    const ViewRead read{ViewRead::Fact::groups, {}};
    ASSERT_TRUE(recorder->readUnder(&misses).contains(read));
    const KeepsPlaceChecks::Change renamed{QStringLiteral("Stage renamed"),
                                           [&] {
                                               groups.rename(stage.id, QStringLiteral("Stage 2"));
                                               QApplication::processEvents();
                                               groups.rename(stage.id, stage.name);
                                               QApplication::processEvents();
                                           },
                                           read};
    FactChanges::reaching({renamed}, &follows, *recorder).first().make();
    EXPECT_NONFATAL_FAILURE(FactChanges::reaching({renamed}, &misses, *recorder).first().make(),
                            "read what Stage renamed changed, and did not read it again");
}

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
