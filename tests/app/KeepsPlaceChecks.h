#pragma once

#include "ContrastChecks.h"
#include "HeldPaints.h"

#include "core/ViewReads.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

// The operator's place in a view survives what they did not do: every control, an open picker or
// menu and the control with the keyboard are the same widgets, still shown, after any fact the
// view reads changes and changes back. A view that tears its rows down and makes them again
// fails, however it builds them.
namespace KeepsPlaceChecks {

// One fact changed and put back, as the show changes it under the operator; `fact` is the fact it
// changes, where it is one a view was seen to read.
struct Change {
    QString what;
    std::function<void()> make;
    std::optional<ViewRead> fact = {};
    // The change surely alters the fact (a store written as an import writes it): every view that
    // read it must read it again, whether or not anything else does.
    bool alters = false;
};

inline QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" \"") +
        ContrastChecks::nameOf(widget) + QLatin1Char('"');
}

// Every shown control under `root` the operator can reach with the keyboard or the pointer.
inline QList<QWidget *> controls(QWidget *root)
{
    QList<QWidget *> found;
    if (!root)
        return found;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(widget) || qobject_cast<QComboBox *>(widget) ||
            (widget->focusPolicy() & Qt::TabFocus);
        if (control && widget->isVisible() && widget->window() == root->window())
            found.append(widget);
    }
    return found;
}

// The menu a button opens, where it has one.
inline QMenu *menuOf(QWidget *widget)
{
    if (const auto *tool = qobject_cast<QToolButton *>(widget))
        return tool->menu();
    if (const auto *push = qobject_cast<QPushButton *>(widget))
        return push->menu();
    return nullptr;
}

// Every folded section opened (a checkable button drawn with an arrow), so that the pickers and
// rows behind it are walked too; sections inside opened ones are opened in turn.
inline void unfold(QWidget *root, const std::function<void()> &settle)
{
    for (int depth = 0; depth < 4; ++depth) {
        bool opened = false;
        for (auto *button : root->findChildren<QToolButton *>()) {
            if (button->isCheckable() && !button->isChecked() && button->arrowType() != Qt::NoArrow &&
                button->isVisible() && button->isEnabled()) {
                button->click();
                opened = true;
            }
        }
        if (!opened)
            return;
        settle();
    }
}

// Notes whether a control was disabled or hidden at some moment: a control that cannot be used
// for a while cannot keep the keyboard or an open list either.
class UnavailableWatch : public QObject {
public:
    explicit UnavailableWatch(QWidget *control)
        : QObject(control)
    {
        control->installEventFilter(this);
    }
    bool wasUnavailable = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::EnabledChange && !static_cast<QWidget *>(watched)->isEnabled()) ||
            event->type() == QEvent::Hide)
            wasUnavailable = true;
        return false;
    }
};

// What the controls shown under `root` are called now, and how many there are of each kind.
struct Shown {
    QSet<QString> names;
    QHash<QString, int> kinds;
};

inline Shown shown(QWidget *root)
{
    Shown now;
    for (QWidget *widget : controls(root)) {
        now.names.insert(describe(widget));
        ++now.kinds[QString::fromLatin1(widget->metaObject()->className())];
    }
    return now;
}

// A control the change took away for a while: none of its name is shown, and fewer of its kind
// than before (a card a device of another kind has not). A control renamed by the change, or made
// again beside others of its kind, was not taken away.
inline bool takenAway(const Shown &before, const Shown &now, const QString &kind, const QString &name)
{
    return !now.names.contains(name) && now.kinds.value(kind) < before.kinds.value(kind);
}

// Run by every change between making its fact and putting it back, while the view shows the
// changed fact: a control the change took away for a while (a card a device of another kind has
// not) is made anew when the fact comes back, and that is no fault.
inline std::function<void()> &midpoint()
{
    static std::function<void()> observer;
    return observer;
}

inline void atMidpoint()
{
    if (midpoint())
        midpoint()();
}

// One place the operator holds: `arrange` takes it (false when it cannot be taken now), `middle`
// looks at the view while a change shows, and `broken` says, after the change, what of the place
// was lost, or nothing.
struct Place {
    QString name;
    std::function<bool()> arrange;
    std::function<QString()> broken;
    std::function<void()> middle = {};
};

// The changes under one place, `batch` at a time; where a batch breaks the place, each of its
// changes is made again alone, and the ones that break it on their own are the faults.
inline void expectHeld(const Place &place, const QList<Change> &changes, qsizetype batch)
{
    midpoint() = place.middle;
    const auto reset = qScopeGuard([] { midpoint() = {}; });
    if (!place.arrange())
        return;
    for (qsizetype from = 0; from < changes.size(); from += batch) {
        const qsizetype to = std::min(changes.size(), from + batch);
        for (qsizetype i = from; i < to; ++i)
            changes[i].make();
        if (place.broken().isEmpty())
            continue;
        for (qsizetype i = from; i < to; ++i) {
            if (!place.arrange())
                return;
            changes[i].make();
            if (const QString why = place.broken(); !why.isEmpty())
                ADD_FAILURE() << place.name.toStdString() << ", " << changes[i].what.toStdString() << ": "
                              << why.toStdString();
        }
        if (!place.arrange())
            return;
    }
}

// Every control made before a change is still there and shown after it.
inline Place controlsPlace(const QPointer<QWidget> &root)
{
    auto held = std::make_shared<QList<std::pair<QPointer<QWidget>, QString>>>();
    auto kinds = std::make_shared<QHash<QString, QString>>(); // each held control's kind, by name
    auto before = std::make_shared<Shown>();
    auto gone = std::make_shared<QSet<QString>>(); // taken away by the change for a while
    return {QStringLiteral("every control"),
            [root, held, kinds, before, gone] {
                held->clear();
                gone->clear();
                for (QWidget *widget : controls(root)) {
                    held->append({widget, describe(widget)});
                    kinds->insert(held->last().second,
                                  QString::fromLatin1(widget->metaObject()->className()));
                }
                *before = shown(root);
                return !held->isEmpty();
            },
            [root, held, gone]() -> QString {
                if (!root)
                    return QString();
                QStringList lost;
                for (const auto &[widget, name] : *held) {
                    if (widget.isNull() && !gone->contains(name))
                        lost << QString(name + QStringLiteral(" was made again"));
                    else if (widget && !widget->isVisible())
                        lost << QString(name + QStringLiteral(" was hidden"));
                }
                return lost.join(QStringLiteral("; "));
            },
            [root, held, kinds, before, gone] {
                const Shown now = shown(root);
                // A control whose name no control shows while the change shows, and which is itself
                // put away (a panel its device's connect prompt stands in for), was taken away too,
                // however many controls of its kind the prompt brings.
                for (const auto &[widget, name] : *held)
                    if (takenAway(*before, now, kinds->value(name), name) ||
                        (!now.names.contains(name) && (!widget || !widget->isVisible())))
                        gone->insert(name);
            }};
}

// A picker with its list open and the keyboard: the list stays open on the same picker, on the
// item the keyboard is on. A picker cleared and filled again keeps its list on the screen but loses
// that item, so the item is held too.
inline Place pickerPlace(const QPointer<QWidget> &root, QComboBox *picker)
{
    const QString name = describe(picker);
    const QString kind = QString::fromLatin1(picker->metaObject()->className());
    const QPointer<QComboBox> held(picker);
    auto watch = std::make_shared<QPointer<UnavailableWatch>>();
    auto gone = std::make_shared<bool>(false);
    auto before = std::make_shared<Shown>();
    auto item = std::make_shared<QPersistentModelIndex>();
    auto hadItem = std::make_shared<bool>(false);
    auto itemData = std::make_shared<QVariant>();
    auto itemGone = std::make_shared<bool>(false); // the change took the item's choice away a while
    return {QString(name + QStringLiteral(" with its list open")),
            [root, held, watch, gone, before, item, hadItem, itemData, itemGone] {
                *gone = false;
                *itemGone = false;
                *before = shown(root);
                if (!held || !held->isVisible() || !held->isEnabled())
                    return false;
                held->hidePopup();
                held->setFocus(Qt::TabFocusReason);
                held->showPopup();
                *item = held->view()->currentIndex();
                *hadItem = item->isValid();
                *itemData = held->itemData(held->view()->currentIndex().row());
                delete watch->data();
                *watch = new UnavailableWatch(held);
                return held->view()->isVisible(); // a picker with nothing to choose opens no list
            },
            [root, held, name, watch, gone, item, hadItem, itemGone]() -> QString {
                if (!root || *gone || (*watch && (*watch)->wasUnavailable))
                    return QString();
                if (!held)
                    return name + QStringLiteral(" was made again with its list open");
                if (!held->view()->isVisible())
                    return QStringLiteral("its list closed");
                // The item went though its choice stayed: the list was filled again. An item whose
                // choice the change took away (a value the unit no longer reports) may come back anew.
                if (*hadItem && !*itemGone && !item->isValid())
                    return QStringLiteral("its list was filled again under the keyboard");
                if (held->window()->focusWidget() != held.data())
                    return QStringLiteral("it lost the keyboard");
                return QString();
            },
            [root, held, name, kind, gone, before, hadItem, itemData, itemGone] {
                *gone = *gone || takenAway(*before, shown(root), kind, name);
                *itemGone = *itemGone || (held && *hadItem && held->findData(*itemData) < 0);
            }};
}

// A button's menu, open: it stays open, and the button stays.
inline Place menuPlace(const QPointer<QWidget> &root, QWidget *button, QMenu *menu)
{
    const QString name = describe(button);
    const QString kind = QString::fromLatin1(button->metaObject()->className());
    const QPointer<QWidget> heldButton(button);
    const QPointer<QMenu> heldMenu(menu);
    auto gone = std::make_shared<bool>(false);
    auto before = std::make_shared<Shown>();
    return {
        QString(name + QStringLiteral(" with its menu open")),
        [root, heldButton, heldMenu, gone, before] {
            *gone = false;
            *before = shown(root);
            if (!heldButton || !heldMenu || !heldButton->isVisible() || !heldButton->isEnabled())
                return false;
            if (!heldMenu->isVisible())
                heldMenu->popup(heldButton->mapToGlobal(QPoint(0, heldButton->height())));
            QCoreApplication::processEvents();
            return heldMenu->isVisible(); // an empty menu does not open
        },
        [root, heldButton, heldMenu, gone]() -> QString {
            if (!root || *gone)
                return QString();
            if (!heldButton)
                return QStringLiteral("the button was made again with its menu open");
            if (!heldMenu)
                return QStringLiteral("its menu went");
            if (!heldMenu->isVisible())
                return QStringLiteral("its menu closed");
            return QString();
        },
        [root, name, kind, gone, before] { *gone = *gone || takenAway(*before, shown(root), kind, name); }};
}

// A list with a row chosen keeps that row chosen: a list whose model is reset on a change loses the
// operator's row, though the list itself stays.
inline Place listPlace(QAbstractItemView *list)
{
    const QPointer<QAbstractItemView> held(list);
    return {describe(list) + QStringLiteral(" with a row chosen"),
            [held] {
                if (!held || !held->isVisible() || !held->model() ||
                    held->model()->rowCount(held->rootIndex()) < 2)
                    return false;
                const QModelIndex middle = held->model()->index(
                    held->model()->rowCount(held->rootIndex()) / 2, 0, held->rootIndex());
                if (!(held->model()->flags(middle) & Qt::ItemIsSelectable))
                    return false;
                held->setCurrentIndex(middle);
                return held->currentIndex() == middle;
            },
            [held]() -> QString {
                if (!held)
                    return QStringLiteral("the list was made again with a row chosen");
                if (!held->currentIndex().isValid())
                    return QStringLiteral("its chosen row was lost");
                return QString();
            }};
}

// The control with the keyboard keeps it, unless the change disabled or hid it for a while
// (Connect while a device connects).
inline Place focusPlace(const QPointer<QWidget> &root, QWidget *control)
{
    const QString name = describe(control);
    const QString kind = QString::fromLatin1(control->metaObject()->className());
    const QPointer<QWidget> held(control);
    auto watch = std::make_shared<QPointer<UnavailableWatch>>();
    auto gone = std::make_shared<bool>(false);
    auto before = std::make_shared<Shown>();
    return {
        QString(name + QStringLiteral(" with the keyboard")),
        [root, held, watch, gone, before] {
            *gone = false;
            *before = shown(root);
            if (!held || !held->isVisible() || !held->isEnabled())
                return false;
            held->setFocus(Qt::TabFocusReason);
            delete watch->data();
            *watch = new UnavailableWatch(held);
            return QApplication::focusWidget() == held.data();
        },
        [root, held, watch, gone]() -> QString {
            if (!root || *gone || (*watch && (*watch)->wasUnavailable))
                return QString();
            if (!held)
                return QStringLiteral("it was made again while it had the keyboard");
            QWidget *now = QApplication::focusWidget();
            if (now != held.data())
                return QStringLiteral("it lost the keyboard to ") +
                    (now ? describe(now) : QStringLiteral("nothing"));
            return QString();
        },
        [root, name, kind, gone, before] { *gone = *gone || takenAway(*before, shown(root), kind, name); }};
}

// All of the above over one view: every change alone under the controls, then the changes a few
// at a time with each picker and each menu open in turn, and with the keyboard on the first, the
// middle and the last control. A view that a change closes (a popup of a panel that its device
// going offline takes away) holds no place from then on. The place is widgets, not pixels: the windows paint
// once at the end rather than after every change.
inline void expectPlaceKept(const QPointer<QWidget> &root, const QList<Change> &changes)
{
    ASSERT_FALSE(controls(root).isEmpty()) << "nothing to keep in " << describe(root).toStdString();
    const HeldPaints paintsHeld;
    constexpr qsizetype fewAtATime = 8;
    expectHeld(controlsPlace(root), changes, 1);
    QList<QPointer<QWidget>> held;
    for (QWidget *widget : controls(root))
        held.append(widget);
    for (const QPointer<QWidget> &widget : std::as_const(held)) {
        if (!widget || !widget->isVisible() || !widget->isEnabled())
            continue;
        if (auto *picker = qobject_cast<QComboBox *>(widget.data()))
            expectHeld(pickerPlace(root, picker), changes, fewAtATime);
        else if (QMenu *menu = menuOf(widget))
            expectHeld(menuPlace(root, widget, menu), changes, fewAtATime);
        else if (auto *list = qobject_cast<QAbstractItemView *>(widget.data()))
            expectHeld(listPlace(list), changes, fewAtATime);
        if (QMenu *open = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            open->close();
        if (auto *picker = qobject_cast<QComboBox *>(widget.data()))
            picker->hidePopup();
    }
    QList<QPointer<QWidget>> focusable;
    for (const QPointer<QWidget> &widget : std::as_const(held))
        if (widget && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
            focusable.append(widget);
    for (const qsizetype at : {qsizetype(0), focusable.size() / 2, focusable.size() - 1})
        if (at >= 0 && at < focusable.size() && focusable.at(at))
            expectHeld(focusPlace(root, focusable.at(at)), changes, fewAtATime);
}

} // namespace KeepsPlaceChecks
