#include "ui/camera/CameraPadCard.h"

#include "ui/camera/CameraFacts.h"
#include "ui/camera/CameraMotion.h"
#include "ui/camera/CameraStyle.h"
#include "ui/camera/HoldButton.h"
#include "ui/camera/SpeedRow.h"
#include "ui/design/Font.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
struct PadSpot {
    PTZDirection direction;
    const char *symbol;
    int row;
    int column;
};

constexpr PadSpot spots[] = {
    {PTZDirection::upLeft, "arrow.up.left", 0, 0},
    {PTZDirection::up, "arrow.up", 0, 1},
    {PTZDirection::upRight, "arrow.up.right", 0, 2},
    {PTZDirection::left, "arrow.left", 1, 0},
    {PTZDirection::stop, "stop.fill", 1, 1},
    {PTZDirection::right, "arrow.right", 1, 2},
    {PTZDirection::downLeft, "arrow.down.left", 2, 0},
    {PTZDirection::down, "arrow.down", 2, 1},
    {PTZDirection::downRight, "arrow.down.right", 2, 2},
};
} // namespace

CameraPadCard::CameraPadCard(CameraMotion &motion, const CameraFacts &facts, QWidget *parent)
    : QWidget(parent)
    , motion_(motion)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    stack->addWidget(joystick(), 0, Qt::AlignHCenter);
    stack->addWidget(readoutRow(), 0, Qt::AlignHCenter);
    // Both rows are made for every head and shown for one that moves, so that another head's
    // speeds reach the same sliders.
    panRow_ = new SpeedRow(
        tr("Pan speed"), motion.panSpeed, facts.capabilities.maxPanSpeed,
        [this](double value) { motion_.panSpeed = value; }, this);
    tiltRow_ = new SpeedRow(
        tr("Tilt speed"), motion.tiltSpeed, facts.capabilities.maxTiltSpeed,
        [this](double value) { motion_.tiltSpeed = value; }, this);
    stack->addWidget(panRow_);
    stack->addWidget(tiltRow_);
    connected_ = !facts.connected;
    show(facts);
}

QWidget *CameraPadCard::joystick()
{
    auto *pad = new QWidget(this);
    auto *grid = new QGridLayout(pad);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(8);
    for (const PadSpot &spot : spots) {
        HoldButton *button = padButton(spot.direction);
        buttons_.insert(spot.direction, button);
        order_.append(button);
        grid->addWidget(button, spot.row, spot.column);
    }
    return pad;
}

HoldButton *CameraPadCard::padButton(PTZDirection direction)
{
    const bool stop = direction == PTZDirection::stop;
    const QString label = stop ? QStringLiteral("Stop") : PTZDirections::rawValue(direction);
    const QString symbol =
        QString::fromLatin1(std::find_if(std::begin(spots), std::end(spots), [direction](const PadSpot &s) {
                                return s.direction == direction;
                            })->symbol);
    auto *button = new HoldButton(stop ? HoldButton::Look::stop : HoldButton::Look::pad, symbol, label, this);
    if (stop) {
        // The press of the centre starts nothing; its end and its click each send a stop.
        connect(button, &HoldButton::ended, this, [this](bool completed, bool clicked) {
            if (completed)
                motion_.stopMoving();
            else if (motion_.moving())
                motion_.stopMoving();
            if (clicked)
                motion_.stopMoving();
        });
        connect(button, &HoldButton::accessibilityPressed, this, [this] { motion_.stopMoving(); });
        return button;
    }
    connect(button, &HoldButton::began, this, [this, direction] { motion_.startMoving(direction); });
    connect(button, &HoldButton::ended, this, [this] {
        if (motion_.moving())
            motion_.stopMoving();
    });
    connect(button, &HoldButton::accessibilityPressed, this,
            [this, direction] { motion_.nudgeMove(direction); });
    return button;
}

QWidget *CameraPadCard::readoutRow()
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(18);
    const std::pair<QString, QString> fields[] = {{QStringLiteral("PAN"), QStringLiteral("camera.pan")},
                                                  {QStringLiteral("TILT"), QStringLiteral("camera.tilt")},
                                                  {QStringLiteral("ZOOM"), QStringLiteral("camera.zoom")}};
    for (const auto &[title, key] : fields) {
        auto *field = new QWidget(row);
        field->setMinimumWidth(54);
        auto *stack = new QVBoxLayout(field);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(1);
        QLabel *heading =
            CameraStyle::label(title, Font::scaled(9, QFont::Bold), SystemColor::tertiaryLabel, field);
        QLabel *value = CameraStyle::label(QString(), Font::vtNumeric(), SystemColor::secondaryLabel, field);
        value->setAccessibleName(title);
        stack->addWidget(heading, 0, Qt::AlignHCenter);
        stack->addWidget(value, 0, Qt::AlignHCenter);
        readouts_.insert(key, value);
        fields_.insert(key, field);
        line->addWidget(field);
    }
    return row;
}

void CameraPadCard::show(const CameraFacts &facts)
{
    for (auto it = readouts_.cbegin(); it != readouts_.cend(); ++it)
        CameraStyle::setText(it.value(), CameraStyle::orDash(facts.value(it.key())));
    const CameraCapabilities &can = facts.capabilities;
    fields_.value(QStringLiteral("camera.zoom"))->setVisible(can.supportsZoom);
    const bool moves = can.supportsPan || can.supportsTilt;
    panRow_->setMaximum(can.maxPanSpeed);
    tiltRow_->setMaximum(can.maxTiltSpeed);
    panRow_->setVisible(moves);
    tiltRow_->setVisible(moves);
    if (facts.connected == connected_)
        return;
    connected_ = facts.connected;
    for (HoldButton *button : std::as_const(order_))
        button->setEnabled(connected_);
    for (SpeedRow *row : {panRow_, tiltRow_})
        row->setEnabled(connected_);
}

#include "moc_CameraPadCard.cpp"
