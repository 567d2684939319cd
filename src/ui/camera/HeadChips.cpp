#include "ui/camera/HeadChips.h"

#include "control/RouterController.h"
#include "drivers/camera/CameraKeys.h"
#include "ui/camera/CameraFacts.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/VTColor.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

namespace {

class HeadChip : public QAbstractButton {
public:
    explicit HeadChip(QWidget *parent)
        : QAbstractButton(parent)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    void setHead(const CameraFacts::Head &head)
    {
        if (head.number == head_.number && head.name == head_.name && !text().isEmpty())
            return;
        head_ = head;
        setText(head.name);
        setAccessibleName(QStringLiteral("%1 %2").arg(head.number).arg(head.name));
        setToolTip(unanswered_ ? head_.name + tr(" didn't answer") : head_.name);
        updateGeometry();
        update();
    }

    void setLook(bool selected, bool unanswered)
    {
        if (selected == selected_ && unanswered == unanswered_)
            return;
        selected_ = selected;
        unanswered_ = unanswered;
        setToolTip(unanswered ? head_.name + tr(" didn't answer") : head_.name);
        setChecked(selected);
        update();
    }

    QSize sizeHint() const override
    {
        const QFontMetrics number(numberFont());
        const QFontMetrics name(nameFont());
        const int width = number.horizontalAdvance(QString::number(head_.number)) + 5 +
            name.horizontalAdvance(head_.name) + 20;
        return {width, std::max(number.height(), name.height()) + 10};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const DesignEnv env = DesignEnv::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath shape;
        shape.addRoundedRect(box, 10, 10);
        painter.fillPath(shape,
                         selected_ ? env.color(SystemColor::accent)
                                   : env.color(SystemColor::quaternaryLabel, 0.35));
        painter.setPen(QPen(unanswered_ ? VTColor::withAlpha(env.color(VTColor::fault), 0.55)
                                        : env.color(SystemColor::separator, 0.7),
                            1));
        painter.drawPath(shape);
        if (FocusRing::shows(this)) {
            if (selected_)
                FocusRing::paintOnChosen(painter, QRectF(rect()), 10, env);
            else
                FocusRing::paint(painter, QRectF(rect()), 10, env);
        }
        const QColor text = selected_ ? QColor(Qt::white)
            : unanswered_             ? env.color(SystemColor::tertiaryLabel)
                                      : env.color(SystemColor::label);
        const QString number = QString::number(head_.number);
        QRectF area = box.adjusted(10, 0, -10, 0);
        painter.setFont(numberFont());
        painter.setPen(VTColor::withAlpha(text, 0.7));
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, number);
        area.setLeft(area.left() + QFontMetricsF(numberFont()).horizontalAdvance(number) + 5);
        painter.setFont(nameFont());
        painter.setPen(text);
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, head_.name);
    }

private:
    static QFont numberFont()
    {
        QFont font = Font::vtNumeric();
        font.setWeight(QFont::DemiBold);
        return font;
    }
    static QFont nameFont()
    {
        QFont font = Font::vtFootnote();
        font.setWeight(QFont::Medium);
        return font;
    }

    CameraFacts::Head head_;
    bool selected_ = false;
    bool unanswered_ = false;
};

} // namespace

HeadChips::HeadChips(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , row_(new QWidget)
{
    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The chips take the focus themselves.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    row_->setAutoFillBackground(false);
    auto *chips = new QHBoxLayout(row_);
    chips->setContentsMargins(1, 1, 1, 1);
    chips->setSpacing(8);
    chips->addStretch(1);
    scroll->setWidget(row_);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    setAccessibleName(tr("Cameras"));
}

QList<QWidget *> HeadChips::chips() const
{
    return chips_.widgets();
}

// A chip per head of the roster, kept while the rig has the head.
void HeadChips::show(const CameraFacts &facts)
{
    facts_ = &facts;
    QList<qint64> numbers;
    for (const CameraFacts::Head &head : facts.roster)
        numbers.append(head.number);
    if (chips_.setKeys(numbers)) {
        chips_.placeIn(row_->layout());
        setFixedHeight(row_->sizeHint().height());
    }
    facts_ = nullptr;
}

KeyedWidgets::Item HeadChips::makeChip(qint64 number)
{
    auto *chip = new HeadChip(row_);
    connect(chip, &QAbstractButton::clicked, this,
            [this, number] { controller_.setDeviceSetting(CameraKeys::select, QString::number(number)); });
    return {chip, [this, chip, number] {
                for (const CameraFacts::Head &head : facts_->roster)
                    if (head.number == number)
                        chip->setHead(head);
                chip->setLook(number == facts_->selectedCamera, facts_->unanswered(number));
            }};
}

#include "moc_HeadChips.cpp"
