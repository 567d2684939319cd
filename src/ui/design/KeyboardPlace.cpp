#include "ui/design/KeyboardPlace.h"

#include "ui/design/VTKeyboardHandoff.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QWidget>

namespace {

QString placeName(const QWidget *control)
{
    const auto *button = qobject_cast<const QAbstractButton *>(control);
    return QStringList{QString::fromLatin1(control->metaObject()->className()), control->objectName(),
                       control->accessibleName(), button ? button->text() : QString()}
        .join(QLatin1Char('\n'));
}

// What the part shows or will show: not what it has hidden (a view on its way out).
QList<QWidget *> shownIn(QWidget *part)
{
    QList<QWidget *> shown;
    for (QWidget *each : part->findChildren<QWidget *>())
        if (each->isVisibleTo(part))
            shown.append(each);
    return shown;
}

} // namespace

// Hands the keyboard from the control holding it for the place's own to that control once the
// part shows it able to take it; gone as soon as the operator moves the keyboard or the part goes.
class KeyboardPlace::Wait : public QObject {
public:
    Wait(const KeyboardPlace &place, QWidget *part, QWidget *standIn)
        : QObject(part)
        , place_(place)
        , part_(part)
        , standIn_(standIn)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        const QEvent::Type type = event->type();
        if (type == QEvent::FocusIn) {
            // The view moving the keyboard on (its holder went, or a handoff placed it) is no
            // choice of the operator's; Tab, a click or a shortcut from a holder still there is,
            // and ends the wait.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool holderWent = !standIn_ || !standIn_->isVisible() || !standIn_->isEnabled();
            if (holderWent || reason == Qt::OtherFocusReason || reason == Qt::ActiveWindowFocusReason)
                standIn_ = static_cast<QWidget *>(watched);
            else
                deleteLater();
            return false;
        }
        if ((type != QEvent::EnabledChange && type != QEvent::Show) || !part_ ||
            !part_->isAncestorOf(static_cast<QWidget *>(watched)) || QApplication::focusWidget() != standIn_)
            return false;
        if (QWidget *same = place_.sameIn(part_); same && VTKeyboardHandoff::takesKeyboard(same)) {
            place_.giveTo(same);
            deleteLater();
        }
        return false;
    }

private:
    KeyboardPlace place_;
    QPointer<QWidget> part_;
    QPointer<QWidget> standIn_;
};

std::optional<KeyboardPlace> KeyboardPlace::of(QWidget *part, QWidget *control)
{
    if (!part || !control || !part->isAncestorOf(control))
        return std::nullopt;
    KeyboardPlace place{placeName(control), 0,
                        QRect(control->mapTo(control->window(), QPoint(0, 0)), control->size()),
                        std::nullopt};
    if (const auto *view = qobject_cast<const QAbstractItemView *>(control);
        view && view->currentIndex().isValid())
        place.cell = QPoint(view->currentIndex().column(), view->currentIndex().row());
    for (const QWidget *each : shownIn(part)) {
        if (each == control)
            return place;
        place.nth += placeName(each) == place.name;
    }
    return place;
}

QWidget *KeyboardPlace::sameIn(QWidget *part) const
{
    int seen = 0;
    for (QWidget *each : shownIn(part))
        if (placeName(each) == name && seen++ == nth)
            return each;
    return nullptr;
}

void KeyboardPlace::giveTo(QWidget *same) const
{
    // Set before the keyboard comes, or the list would take its first row.
    if (auto *view = qobject_cast<QAbstractItemView *>(same); view && cell && view->model()) {
        const QModelIndex index = view->model()->index(cell->y(), cell->x(), view->rootIndex());
        if (index.isValid() && view->selectionModel())
            view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    same->setFocus(Qt::OtherFocusReason);
}

bool KeyboardPlace::giveBack(QWidget *part) const
{
    if (QWidget *same = sameIn(part); same && VTKeyboardHandoff::takesKeyboard(same)) {
        giveTo(same);
        return true;
    }
    QWidget *nearest = VTKeyboardHandoff::nearestIn(part, stood);
    if (!nearest)
        return false;
    nearest->setFocus(Qt::OtherFocusReason);
    if (nearest->hasFocus())
        new Wait(*this, part, nearest);
    return true;
}
