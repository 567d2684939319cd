#include "ui/camera/CameraWhiteBalanceCard.h"

#include "control/RouterController.h"
#include "drivers/camera/CameraController.h"
#include "drivers/camera/CameraKeys.h"
#include "ui/camera/CameraFacts.h"
#include "ui/camera/CameraMotion.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"

#include <QComboBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Picker entries after "—", in the head's order of modes.
const QList<std::pair<CameraState::WhiteBalance, const char *>> &modes()
{
    static const QList<std::pair<CameraState::WhiteBalance, const char *>> all = {
        {CameraState::WhiteBalance::automatic, QT_TRANSLATE_NOOP("CameraWhiteBalanceCard", "Auto")},
        {CameraState::WhiteBalance::indoor, QT_TRANSLATE_NOOP("CameraWhiteBalanceCard", "Indoor")},
        {CameraState::WhiteBalance::outdoor, QT_TRANSLATE_NOOP("CameraWhiteBalanceCard", "Outdoor")},
        {CameraState::WhiteBalance::onePush, QT_TRANSLATE_NOOP("CameraWhiteBalanceCard", "One Push")},
        {CameraState::WhiteBalance::manual, QT_TRANSLATE_NOOP("CameraWhiteBalanceCard", "Manual")},
        {CameraState::WhiteBalance::colorTemperature,
         QT_TRANSLATE_NOOP("CameraWhiteBalanceCard", "Colour Temp")},
    };
    return all;
}
} // namespace

CameraWhiteBalanceCard::CameraWhiteBalanceCard(RouterController &controller, CameraMotion &motion,
                                               const CameraFacts &facts, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , picker_(new QComboBox(this))
    , onePush_(new QPushButton(tr("Trigger one-push balance"), this))
{
    picker_->setAccessibleName(tr("White balance"));
    picker_->addItem(QStringLiteral("—"));
    for (const auto &[mode, title] : modes())
        picker_->addItem(tr(title), CameraState::rawValue(mode));
    picker_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A choice only writes the key; the picker shows the mode again until the head reports the
    // new one.
    connect(picker_, &QComboBox::activated, this, [this](int index) {
        const QString raw = picker_->itemData(index).toString();
        show(CameraFacts::derive(controller_));
        if (!raw.isEmpty())
            controller_.setDeviceSetting(CameraKeys::setWhiteBalance, raw);
    });
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    // The footnote shows while the selected head does not declare the mode; another head may.
    row_ = new SettingRow(tr("Mode"), QStringLiteral("thermometer.sun"),
                          tr("Not in this camera's verified command set"), picker_, this);
    stack->addWidget(row_);
    onePush_->setFlat(true);
    onePush_->setFont(Font::vtFootnote());
    connect(onePush_, &QPushButton::clicked, this,
            [&motion] { motion.send([](CameraController &head) { head.triggerOnePushWhiteBalance(); }); });
    stack->addSpacing(4);
    stack->addWidget(onePush_, 0, Qt::AlignLeft);
    show(facts);
}

void CameraWhiteBalanceCard::show(const CameraFacts &facts)
{
    const std::optional<QString> reported = facts.value(QStringLiteral("camera.whiteBalance"));
    const std::optional<CameraState::WhiteBalance> mode =
        reported ? CameraState::whiteBalanceFromRaw(*reported) : std::nullopt;
    const int index = mode ? int(std::find_if(modes().cbegin(), modes().cend(),
                                              [&](const auto &entry) { return entry.first == *mode; }) -
                                 modes().cbegin()) +
            1
                           : 0;
    if (picker_->currentIndex() != index)
        picker_->setCurrentIndex(index);
    const bool open = !facts.gate;
    picker_->setEnabled(facts.shading.canSetWhiteBalanceMode && open);
    row_->footnoteLabel()->setVisible(!facts.shading.canSetWhiteBalanceMode);
    onePush_->setVisible(facts.shading.canTriggerOnePush && reported == QStringLiteral("onePush"));
    onePush_->setEnabled(open);
}

#include "moc_CameraWhiteBalanceCard.cpp"
