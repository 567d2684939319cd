#include "CameraPanelRig.h"

#include "drivers/camera/CameraKeys.h"
#include "ui/camera/CameraColorCard.h"
#include "ui/camera/CameraExposureCard.h"
#include "ui/camera/CameraWhiteBalanceCard.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QToolButton>

namespace {

struct Shading : CameraPanelRig {
    void SetUp() override
    {
        CameraPanelRig::SetUp();
        startSimulated(2);
    }

    QSlider *slider(ColorParameter parameter) const
    {
        for (const CameraColorCard::Row &row : view->colorCard()->rows()) {
            if (row.parameter == parameter)
                return row.slider;
        }
        return nullptr;
    }

    std::optional<int> reportedHue() const
    {
        const QString text = controller->deviceConfig().raw.value(QStringLiteral("camera.color.hue"));
        return text.isEmpty() ? std::nullopt : std::optional(text.toInt());
    }

    // A drag of the slider to `value`, released or not.
    static void drag(QSlider *slider, int value, bool release)
    {
        slider->setSliderDown(true);
        slider->setValue(value);
        if (release)
            slider->setSliderDown(false);
    }
};

} // namespace

TEST_F(Shading, ControlsFollowTheDeclaredSetAndTheGate)
{
    CameraWhiteBalanceCard *balance = view->whiteBalanceCard();
    EXPECT_TRUE(balance->modePicker()->isEnabled());
    for (const CameraExposureCard::Row &row : view->exposureCard()->rows())
        EXPECT_TRUE(row.up->isEnabled() && row.down->isEnabled()) << row.key.toStdString();
    EXPECT_FALSE(view->gateLine()->isVisibleTo(view.get()));
    ASSERT_NE(view->footnote(), nullptr);

    // A closed gate shows its sentence and disables every shading control. The head goes with the
    // connection, and what it could do with it: the page and its controls stay.
    const int builds = view->layoutBuilds();
    const QPointer<QComboBox> picker(balance->modePicker());
    const QPointer<QToolButton> step(view->exposureCard()->rows().first().up);
    controller->disconnect();
    ASSERT_TRUE(until([&] { return view->facts().gate.has_value(); }));
    EXPECT_EQ(view->layoutBuilds(), builds) << "the page was made again when the head went";
    EXPECT_FALSE(picker.isNull());
    EXPECT_FALSE(step.isNull());
    EXPECT_EQ(view->gateLine()->text(), QStringLiteral("Not connected."));
    EXPECT_EQ(view->gateLine()->parentWidget()->accessibleName(), QStringLiteral("Not connected."));
    EXPECT_FALSE(view->whiteBalanceCard()->modePicker()->isEnabled());
    for (const CameraExposureCard::Row &row : view->exposureCard()->rows())
        EXPECT_FALSE(row.up->isEnabled()) << row.key.toStdString();
    for (const CameraColorCard::Row &row : view->colorCard()->rows())
        EXPECT_FALSE(row.line->isEnabled());
}

TEST_F(Shading, AModeChoiceWritesOnceAndTheComboWaitsForTheEcho)
{
    QComboBox *picker = view->whiteBalanceCard()->modePicker();
    const int shown = picker->currentIndex();
    const int manual = picker->findText(QStringLiteral("Manual"));
    ASSERT_NE(shown, manual);
    picker->setCurrentIndex(manual);
    Q_EMIT picker->activated(manual);
    EXPECT_EQ(picker->currentIndex(), shown);
    ASSERT_TRUE(until([&] { return picker->currentIndex() == manual; }));
    EXPECT_EQ(mock(1)->state().whiteBalance, CameraState::WhiteBalance::manual);
    EXPECT_EQ(controller->deviceConfig().raw.value("camera.whiteBalance"), "manual");
}

TEST_F(Shading, DraftsLastUntilTheHeadAnswers)
{
    QSlider *hue = slider(ColorParameter::hue);
    ASSERT_NE(hue, nullptr);

    // Released: one value sent; the head echoes it and the draft goes.
    drag(hue, 10, true);
    ASSERT_TRUE(until([&] { return reportedHue() == 10; }));
    EXPECT_EQ(hue->value(), 10);

    // Another controller changes the value while the slider is held: the slider stays under the
    // hand, the release sends nothing whether the hand held still or kept moving, and the other
    // change stands and shows.
    const struct {
        const char *hand;
        int elsewhere;
        std::optional<int> movedTo;
    } midDrag[] = {{"held still", 12, std::nullopt}, {"kept moving", 11, 4}};
    for (const auto &c : midDrag) {
        drag(hue, 3, false);
        mock(1)->setColor(ColorParameter::hue, c.elsewhere);
        ASSERT_TRUE(until([&] {
            return CameraColorCard::reportedValue(view->facts(), ColorParameter::hue) == c.elsewhere;
        })) << c.hand;
        EXPECT_EQ(hue->value(), 3) << c.hand << ": the report moved the held slider";
        if (c.movedTo)
            hue->setValue(*c.movedTo);
        QSignalSpy sent(mock(1), &CameraController::updated);
        hue->setSliderDown(false);
        settle();
        EXPECT_EQ(mock(1)->state().color.value(QStringLiteral("hue")), c.elsewhere) << c.hand;
        EXPECT_EQ(sent.size(), 0) << c.hand << ": the release sent a colour";
        EXPECT_EQ(hue->value(), c.elsewhere) << c.hand;
    }

    // A value set in one step, as assistive technology does, is an edit sent at once.
    hue->setValue(6);
    ASSERT_TRUE(until([&] { return reportedHue() == 6; }));
    EXPECT_EQ(hue->value(), 6);

    // A drag writes against the latest report, and its release sends.
    drag(hue, 12, false);
    hue->setValue(5);
    hue->setSliderDown(false);
    ASSERT_TRUE(until([&] { return reportedHue() == 5; }));

    // A drag that ends back where it began still sends its value once.
    drag(hue, 9, false);
    hue->setValue(5);
    QSignalSpy sent(mock(1), &CameraController::updated);
    hue->setSliderDown(false);
    ASSERT_TRUE(until([&] { return sent.size() == 1; }));
    EXPECT_EQ(mock(1)->state().color.value(QStringLiteral("hue")), 5);
}

TEST(ColorDrafts, RetiringFollowsTheReportOfTheSelectedHead)
{
    CameraFacts facts;
    facts.shading.colorParameters = {ColorParameter::hue, ColorParameter::contrast};
    facts.selectedCamera = 1;
    facts.reported = {{"camera.color.hue", "5"}, {"camera.color.contrast", "x"}};
    const struct {
        const char *name;
        ColorDraft::Key key;
        std::optional<int> reportedThen;
        bool stays;
    } cases[] = {
        {"same report", {1, ColorParameter::hue}, 5, true},
        {"new report", {1, ColorParameter::hue}, 4, false},
        {"none against none", {1, ColorParameter::contrast}, std::nullopt, true},
        {"value against none", {1, ColorParameter::contrast}, 7, false},
        {"another head's draft", {2, ColorParameter::hue}, 4, true},
        {"undeclared parameter", {1, ColorParameter::sharpness}, 4, true},
    };
    for (const auto &one : cases) {
        CameraColorCard::Drafts drafts{{one.key, ColorDraft{9, one.reportedThen}}};
        CameraColorCard::retireAnsweredDrafts(drafts, facts);
        EXPECT_EQ(drafts.contains(one.key), one.stays) << one.name;
    }
}

// Drafts are retired when the reports change, and a head declaring other parameters is such a
// change even where the texts read the same.
TEST(ColorDrafts, AnotherDeclaredSetIsAChangeOfTheReports)
{
    CameraFacts hue;
    hue.shading.colorParameters = {ColorParameter::hue};
    hue.reported = {{"camera.color.hue", "5"}, {"camera.color.contrast", "5"}};
    CameraFacts contrast = hue;
    contrast.shading.colorParameters = {ColorParameter::contrast};
    EXPECT_EQ(CameraColorCard::reportedColors(hue), CameraColorCard::reportedColors(hue));
    EXPECT_NE(CameraColorCard::reportedColors(hue), CameraColorCard::reportedColors(contrast));
    CameraFacts echoed = hue;
    echoed.reported[QStringLiteral("camera.color.hue")] = QStringLiteral("6");
    EXPECT_NE(CameraColorCard::reportedColors(hue), CameraColorCard::reportedColors(echoed));
}
