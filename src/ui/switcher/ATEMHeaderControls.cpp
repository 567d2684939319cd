/*
 * Shows which mix effect block is driven and sends the user's choice to the controller. The
 * constructor builds the fixed parts and connects refresh() to RouterController::changed; from
 * then on everything visible is derived from the controller's raw settings. A click changes
 * nothing here: it sends a command, and the highlight moves when a later refresh() reads the new
 * selection.
 */
#include "ui/switcher/ATEMHeaderControls.h"

#include "control/RouterController.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/switcher/SwitcherButton.h"
#include "ui/switcher/SwitcherLooks.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {
// Mix-effect blocks are numbered 0 to 255 on the wire.
constexpr int maximumBlocks = 256;

// The capsule behind the M/E buttons.
class Capsule : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // A pen 1 wide is centred on its path, so moving the box in by half a pixel puts the
        // border on whole pixels. The radius of half the height rounds the ends fully.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(shape,
                         VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35 * 0.5));
        painter.strokePath(shape,
                           QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
    }
};
} // namespace

ATEMHeaderControls::ATEMHeaderControls(RouterController &controller, std::function<void()> onOpenMultiView,
                                       QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , onOpenMultiView_(std::move(onOpenMultiView))
    , picker_(new Capsule(this))
    , pickerRow_(new QHBoxLayout(picker_))
{
    setObjectName(QStringLiteral("switcherHeaderControls"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    pickerRow_->setContentsMargins(8, 5, 8, 5);
    pickerRow_->setSpacing(6);
    pickerRow_->addWidget(SwitcherLooks::eyebrow(QStringLiteral("M/E"), 10, picker_));
    row->addWidget(picker_);
    const QFont font = Font::scaled(11, QFont::DemiBold);
    multiView_ = new SwitcherButton(tr("Multiviewer"), font, QSize(0, 24), this);
    multiView_->setIcon(SymbolIcon::icon(QStringLiteral("rectangle.split.3x3")));
    multiView_->setPadding(10);
    multiView_->setToolTip(tr("Multiviewer windows, layout and saved arrangements"));
    SwitcherButton::Look look = SwitcherLooks::plain(-1);
    look.fill = look.fill.faded(0.5);
    multiView_->setLook(look);
    connect(multiView_, &QAbstractButton::clicked, this, [this] {
        if (onOpenMultiView_)
            onOpenMultiView_();
    });
    row->addWidget(multiView_);
    connect(&controller_, &RouterController::changed, this, &ATEMHeaderControls::refresh);
    refresh();
}

// A button per mix effect block; the ones the count keeps stay, the others are added or removed
// at the end.
void ATEMHeaderControls::fitBlocks(int count)
{
    // Each button keeps the block number captured when it was made, so buttons may only come and
    // go at the end. Deleting one also takes it out of the row.
    while (blocks_.size() > count)
        delete blocks_.takeLast();
    while (blocks_.size() < count) {
        const int i = int(blocks_.size());
        auto *button =
            new SwitcherButton(QString::number(i + 1), Font::scaled(11, QFont::Bold), QSize(30, 24), picker_);
        button->setToolTip(tr("Drive mix effect block ") + QString::number(i + 1));
        button->setAccessibleName(button->toolTip());
        connect(button, &QAbstractButton::clicked, this, [this, i] {
            // Labels count from 1 and commands from 0: the button "2" sends "me:1".
            controller_.setDeviceSetting(QStringLiteral("command"), QStringLiteral("me:%1").arg(i));
        });
        pickerRow_->addWidget(button);
        blocks_ << button;
    }
}

void ATEMHeaderControls::refresh()
{
    using namespace SwitcherReadings;
    const auto &settings = controller_.deviceConfig().raw;
    const bool connected = controller_.isConnected();
    // The cap bounds the number of buttons whatever count the settings hold.
    const int count = std::min(meCount(settings), maximumBlocks);
    // Below two blocks the buttons are left as they are and only the capsule is hidden.
    if (count >= 2 && count != blocks_.size())
        fitBlocks(count);
    picker_->setVisible(count >= 2);
    const int selected = meSelected(settings);
    for (qsizetype i = 0; i < blocks_.size(); ++i) {
        SwitcherButton::Look look = SwitcherLooks::plain();
        look.border = ThemedColor::fixed(Qt::transparent);
        // The selection counts from 0 like the list; a value outside it lights no button.
        if (i == selected) {
            look.fill = SystemColor::accent;
            look.text = ThemedColor::fixed(Qt::white);
        }
        blocks_[i]->setLook(look);
        blocks_[i]->setEnabled(connected);
    }
    // The presence of the key decides, not its value.
    multiView_->setVisible(settings.contains(QStringLiteral("mv.count")));
    multiView_->setEnabled(connected);
    // isHidden() gives each child's own setting. isVisible() would be false for both while this
    // strip is hidden, and the strip could never show itself again.
    setVisible(!picker_->isHidden() || !multiView_->isHidden());
    updateGeometry();
}

QSize ATEMHeaderControls::sizeHint() const
{
    return layout()->sizeHint();
}

#include "moc_ATEMHeaderControls.cpp"
