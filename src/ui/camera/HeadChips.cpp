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
    HeadChip(const CameraFacts::Head &head, QWidget *parent)
        : QAbstractButton(parent)
        , head_(head)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setText(head.name);
        setAccessibleName(QStringLiteral("%1 %2").arg(head.number).arg(head.name));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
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
        if (hasFocus()) {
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
    scroll->setWidget(row_);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    setAccessibleName(tr("Cameras"));
}

QList<QWidget *> HeadChips::chips() const
{
    return row_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
}

void HeadChips::show(const CameraFacts &facts)
{
    auto *chips = static_cast<QHBoxLayout *>(row_->layout());
    if (chips->count() == 0) {
        for (const CameraFacts::Head &head : facts.roster) {
            auto *chip = new HeadChip(head, row_);
            connect(chip, &QAbstractButton::clicked, this, [this, number = head.number] {
                controller_.setDeviceSetting(CameraKeys::select, QString::number(number));
            });
            chips->addWidget(chip);
        }
        chips->addStretch(1);
        setFixedHeight(row_->sizeHint().height());
    }
    for (int i = 0; i < facts.roster.size() && i < chips->count(); ++i) {
        if (auto *chip = dynamic_cast<HeadChip *>(chips->itemAt(i)->widget()))
            chip->setLook(facts.roster[i].number == facts.selectedCamera,
                          facts.unanswered(facts.roster[i].number));
    }
}

#include "moc_HeadChips.cpp"
