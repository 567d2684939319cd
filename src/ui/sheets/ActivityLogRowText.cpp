#include "ui/sheets/ActivityLogRowText.h"

#include <QLabel>
#include <QMouseEvent>
#include <QRegion>

namespace {
QLabel *selectableRowText(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAutoFillBackground(true);
    label->setContentsMargins(0, 0, 0, 0);
    return label;
}
} // namespace

ActivityLogRowText::ActivityLogRowText(QWidget *parent)
    : QWidget(parent)
    , reason_(selectableRowText(this))
    , detail_(selectableRowText(this))
{
    setObjectName(QStringLiteral("activityRowText"));
}

void ActivityLogRowText::place(const QRect &reason, const QRect &disclosure, const QRect &detail)
{
    disclosure_ = disclosure;
    reason_->setGeometry(reason);
    reason_->setVisible(!reason.isEmpty());
    detail_->setGeometry(detail);
    detail_->setVisible(!detail.isEmpty());
    // Presses on the header line reach the list beneath. The list gives a row with these texts
    // no clicks of its own, so the disclosure is answered here.
    QRegion shown;
    for (const QRect &part : {reason, disclosure, detail})
        if (!part.isEmpty())
            shown += part;
    setMask(shown.isEmpty() ? QRegion(0, 0, 1, 1) : shown);
}

void ActivityLogRowText::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && disclosure_.contains(event->position().toPoint()))
        Q_EMIT disclosureClicked();
}

#include "moc_ActivityLogRowText.cpp"
