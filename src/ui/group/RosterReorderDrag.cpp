#include "ui/group/RosterReorderDrag.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QWidget>

RosterReorderDrag::RosterReorderDrag(QWidget *row)
    : QObject(row)
    , row_(row)
{
    row_->installEventFilter(this);
}

void RosterReorderDrag::set(const std::optional<QString> &payload, Drop drop)
{
    payload_ = payload;
    drop_ = std::move(drop);
    row_->setAcceptDrops(payload_.has_value());
}

bool RosterReorderDrag::dropText(const QString &text) const
{
    if (!payload_ || !drop_)
        return false;
    const QUuid id = QUuid::fromString(text.trimmed());
    if (id.isNull())
        return false;
    if (id.toString(QUuid::WithoutBraces).toUpper() == *payload_)
        return false;
    return drop_(id);
}

void RosterReorderDrag::startDrag()
{
    auto *drag = new QDrag(row_);
    auto *data = new QMimeData;
    data->setText(*payload_);
    drag->setMimeData(data);
    drag->setPixmap(row_->grab());
    drag->setHotSpot(*pressedAt_);
    pressedAt_.reset();
    drag->exec(Qt::MoveAction);
}

bool RosterReorderDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != row_ || !payload_)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::LeftButton)
            pressedAt_ = press->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto *move = static_cast<QMouseEvent *>(event);
        if (pressedAt_ && (move->buttons() & Qt::LeftButton) &&
            (move->position().toPoint() - *pressedAt_).manhattanLength() >=
                QApplication::startDragDistance()) {
            startDrag();
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        pressedAt_.reset();
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *enter = static_cast<QDropEvent *>(event);
        if (enter->mimeData()->hasText())
            enter->acceptProposedAction();
        else
            enter->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const bool taken = drop->mimeData()->hasText() && dropText(drop->mimeData()->text());
        if (taken)
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_RosterReorderDrag.cpp"
