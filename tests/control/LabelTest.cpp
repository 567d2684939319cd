#include "ControllerFixture.h"

#include "groups/LabelStore.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class LabelTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        labels = std::make_unique<LabelStore>(QDir(folder.path()).filePath(QStringLiteral("labels.json")));
        rebuild(labels.get());
    }

    void TearDown() override
    {
        ControllerFixture::TearDown();
        labels.reset();
    }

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

    driver->say(DriverEvent::LabelChanged{PortKind::source, 2, QStringLiteral("CAM3")});
    EXPECT_EQ(sourceLabel(2), QStringLiteral("Camera 3"));
    RouterState renamed = routerState();
    renamed.sources[2].label = QStringLiteral("Cam Three");
    driver->say(DriverEvent::StateReplaced{renamed});
    EXPECT_EQ(sourceLabel(2), QStringLiteral("Camera 3"));

    controller->clearLabelOverrides();
    EXPECT_EQ(sourceLabel(2), QStringLiteral("Cam Three")) << "the device's latest name comes back";
}

TEST_F(LabelTest, AReportedLabelShowsWhereNoOverrideIsSet)
{
    connectWith();
    controller->rename(PortKind::destination, 1, QStringLiteral("Monitor"));
    driver->say(DriverEvent::LabelChanged{PortKind::source, 2, QStringLiteral("CAM3")});
    driver->say(DriverEvent::LabelChanged{PortKind::destination, 1, QStringLiteral("PGM")});
    EXPECT_EQ(sourceLabel(2), QStringLiteral("CAM3"));
    EXPECT_EQ(controller->state().destinations.at(1).label, QStringLiteral("Monitor"));

    controller->rename(PortKind::destination, 1, QString());
    EXPECT_EQ(controller->state().destinations.at(1).label, QStringLiteral("PGM"))
        << "a blank label removes the override";
}

TEST_F(LabelTest, OverridesHoldAcrossANewSession)
{
    controller->rename(PortKind::source, 0, QStringLiteral("Black"));
    connectWith();
    EXPECT_EQ(sourceLabel(0), QStringLiteral("Black"));
}

} // namespace

TEST_F(LabelTest, ARefusedRenameIsShownUnlessTheDeviceKeepsNoNames)
{
    connectWith();
    driver->answer = ScriptedDriver::Answer::refuse;
    controller->rename(PortKind::source, 1, QStringLiteral("Camera 2"));
    QCoreApplication::processEvents();
    EXPECT_EQ(sourceLabel(1), QStringLiteral("Camera 2")) << "the override stays";
    EXPECT_EQ(controller->lastError(), QStringLiteral("The router refused the command."));

    controller->clearLastError();
    driver->refusal = DriverError::unsupported(QStringLiteral("Port names"));
    controller->rename(PortKind::source, 2, QStringLiteral("Camera 3"));
    QCoreApplication::processEvents();
    EXPECT_EQ(sourceLabel(2), QStringLiteral("Camera 3"));
    EXPECT_EQ(controller->lastError(), std::nullopt);
}
