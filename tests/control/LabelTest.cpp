/*
 * Checks how names given by the operator are laid over the names a device reports. A rename is
 * kept in a label store, shown at once and sent to the driver, while later reports from the device
 * are remembered underneath and come back when the override goes. Overrides are held per port kind
 * and index, and outlive the session they were made in. Resetting sends numbered default names to
 * the device and then drops the overrides, but needs a session to do either.
 */
#include "ControllerFixture.h"

#include "groups/LabelStore.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QTemporaryDir>

namespace {

class LabelTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // The file lies in a temporary folder of this test's own, so no override carries over from
        // another test.
        labels = std::make_unique<LabelStore>(QDir(folder.path()).filePath(QStringLiteral("labels.json")));
        rebuild(labels.get());
    }

    // The store goes last, because rebuild handed the controller a plain pointer to it.
    void TearDown() override
    {
        ControllerFixture::TearDown();
        labels.reset();
    }

    // The index must exist in the current state, so a session has to be up before this is called.
    QString sourceLabel(int index) const { return controller->state().sources.at(index).label; }

    QTemporaryDir folder;
    std::unique_ptr<LabelStore> labels;
};

TEST_F(LabelTest, TheOperatorsLabelWinsOverWhatTheDeviceReports)
{
    connectWith();
    controller->rename(PortKind::source, 2, QStringLiteral("Camera 3"));
    EXPECT_EQ(sourceLabel(2), QStringLiteral("Camera 3"));
    ASSERT_EQ(driver->sentLabels.size(), 1);
    EXPECT_EQ(driver->sentLabels.first(), std::make_tuple(QStringLiteral("Camera 3"), 2, PortKind::source));

    // Both forms of news are tried, a single label and a whole state, since either could overwrite
    // the shown name.
    driver->say(DriverEvent::LabelChanged{PortKind::source, 2, QStringLiteral("CAM3")});
    EXPECT_EQ(sourceLabel(2), QStringLiteral("Camera 3"));
    RouterState renamed = routerState();
    renamed.sources[2].label = QStringLiteral("Cam Three");
    driver->say(DriverEvent::StateReplaced{renamed});
    EXPECT_EQ(sourceLabel(2), QStringLiteral("Camera 3"));

    // The result is "Cam Three" and not "CAM3": the controller kept following the device's reports
    // while the override hid them, and the later one counts.
    controller->clearLabelOverrides();
    EXPECT_EQ(sourceLabel(2), QStringLiteral("Cam Three")) << "the device's latest name comes back";
}

TEST_F(LabelTest, AReportedLabelShowsWhereNoOverrideIsSet)
{
    connectWith();
    controller->rename(PortKind::destination, 1, QStringLiteral("Monitor"));
    // Source 2 has no override and takes the report, while destination 1 keeps "Monitor". An
    // override on one side must not touch the other.
    driver->say(DriverEvent::LabelChanged{PortKind::source, 2, QStringLiteral("CAM3")});
    driver->say(DriverEvent::LabelChanged{PortKind::destination, 1, QStringLiteral("PGM")});
    EXPECT_EQ(sourceLabel(2), QStringLiteral("CAM3"));
    EXPECT_EQ(controller->state().destinations.at(1).label, QStringLiteral("Monitor"));

    // "PGM" arrived while "Monitor" covered it, so removing the override uncovers that name and
    // not the one from the connection.
    controller->rename(PortKind::destination, 1, QString());
    EXPECT_EQ(controller->state().destinations.at(1).label, QStringLiteral("PGM"))
        << "a blank label removes the override";
}

TEST_F(LabelTest, OverridesHoldAcrossANewSession)
{
    // There is no session yet, so the name can only go to the store; it is laid over the state
    // once that arrives.
    controller->rename(PortKind::source, 0, QStringLiteral("Black"));
    connectWith();
    EXPECT_EQ(sourceLabel(0), QStringLiteral("Black"));
}

TEST_F(LabelTest, ACommittedRenameIsTrimmedAndABlankOneSendsNothing)
{
    connectWith();
    controller->commitRename();
    EXPECT_TRUE(driver->sentLabels.isEmpty()) << "no rename open";

    controller->setRenameTarget(PortRef{PortKind::destination, 3});
    controller->setRenameDraft(QStringLiteral("  Program \n"));
    // Committing trims the draft to "Program" for the state and the driver, and closes the rename
    // by clearing its target.
    controller->commitRename();
    EXPECT_FALSE(controller->renameTarget().has_value());
    EXPECT_EQ(controller->renameDraft(), QStringLiteral("  Program \n")) << "the draft keeps its text";
    EXPECT_EQ(controller->state().destinations.at(3).label, QStringLiteral("Program"));
    ASSERT_EQ(driver->sentLabels.size(), 1);
    EXPECT_EQ(driver->sentLabels.first(),
              std::make_tuple(QStringLiteral("Program"), 3, PortKind::destination));

    // Spaces and tabs alone count as blank. The override goes, "Out 4" returns because the driver
    // never reported the rename, and the count of sent labels stays at one.
    controller->rename(PortKind::destination, 3, QStringLiteral(" \t"));
    EXPECT_EQ(controller->state().destinations.at(3).label, QStringLiteral("Out 4"));
    EXPECT_EQ(driver->sentLabels.size(), 1);
}

TEST_F(LabelTest, ResettingNamesNumbersEveryPortFromItsIndexThenDropsTheOverrides)
{
    // Waits for the coroutine to finish, so the checks after a call see its whole effect.
    const auto reset = [this] { return QCoro::waitFor(controller->resetDeviceNamesToDefaults()); };
    controller->rename(PortKind::source, 0, QStringLiteral("Black"));
    ASSERT_FALSE(reset());
    EXPECT_EQ(reset().error(), DriverError::notConnected());
    // Read from the store itself, as no session has supplied a state with ports to look at.
    EXPECT_EQ(labels->labels(record.id).source(0), QStringLiteral("Black"))
        << "not connected: nothing changes";

    RouterState state = routerState();
    state.sources.resize(3);
    state.destinations.resize(2);
    // A device number that differs from the index: source 1 must become "Input 2", from its index
    // plus one, and not "Input 40".
    state.sources[1].deviceNumber = 40;
    connectWith(state);
    driver->sentLabels.clear();
    ASSERT_TRUE(reset());
    using Label = std::tuple<QString, int, PortKind>;
    // The order is part of the check: sources by index, then destinations by index.
    EXPECT_EQ(driver->sentLabels,
              (QList<Label>{{QStringLiteral("Input 1"), 0, PortKind::source},
                            {QStringLiteral("Input 2"), 1, PortKind::source},
                            {QStringLiteral("Input 3"), 2, PortKind::source},
                            {QStringLiteral("Output 1"), 0, PortKind::destination},
                            {QStringLiteral("Output 2"), 1, PortKind::destination}}));
    // The scripted driver does not report the new names back, so the label from the connection
    // shows, neither "Black" nor "Input 1".
    EXPECT_EQ(sourceLabel(0), QStringLiteral("In 1")) << "the override is gone";
}

} // namespace

TEST_F(LabelTest, ARefusedRenameIsShownUnlessTheDeviceKeepsNoNames)
{
    connectWith();
    driver->answer = ScriptedDriver::Answer::refuse;
    controller->rename(PortKind::source, 1, QStringLiteral("Camera 2"));
    // The refusal is handled through the event loop, so the error can be read only after events
    // have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(sourceLabel(1), QStringLiteral("Camera 2")) << "the override stays";
    EXPECT_EQ(controller->lastError(), QStringLiteral("The router refused the command."));

    // Cleared so that the earlier refusal cannot be taken for an error from the next rename.
    controller->clearLastError();
    // A device that keeps no names is no failure for the operator: the override does the work
    // alone, and no error is set.
    driver->refusal = DriverError::unsupported(QStringLiteral("Port names"));
    controller->rename(PortKind::source, 2, QStringLiteral("Camera 3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(sourceLabel(2), QStringLiteral("Camera 3"));
    EXPECT_EQ(controller->lastError(), std::nullopt);
}
