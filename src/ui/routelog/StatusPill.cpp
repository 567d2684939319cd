#include "ui/routelog/StatusPill.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/StatusBadge.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

StatusPill::StatusPill(const ConnectionStatus &status, QWidget *parent)
    : QWidget(parent)
    , badge_(new StatusBadge(status, false, StatusBadge::Layout::inline_, this))
{
    setObjectName(QStringLiteral("statusPill"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 5, 10, 5);
    row->addWidget(badge_);
    followAppearance(this, [this] { update(); });
}

void StatusPill::setStatus(const ConnectionStatus &status)
{
    badge_->setStatus(status);
}

void StatusPill::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    p.setBrush(env.color(SystemColor::quaternaryLabel, 0.35));
    p.setPen(QPen(env.color(SystemColor::separator, 0.7), 1));
    p.drawRoundedRect(box, radius, radius);
}

#include "moc_StatusPill.cpp"
