#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

// Every button of a view pressed as the keyboard presses it, one at a time: the button is given
// the keyboard and Space goes to it. A window, sheet or popover the press opens is handed to the
// caller and closed again, whether it was opened to wait on its own loop or not; a menu is closed. A button
// that hides itself, is disabled or goes as it is pressed must leave the keyboard on a control the
// operator can see, never nowhere or on the bare window.
namespace PressEach {

// Opens another sheet like the one a press opened, the same way; none when it cannot.
using Reopen = std::function<QWidget *()>;
// The sheet a press opened, what was pressed, and how to open another like it.
using Visit = std::function<void(QWidget *opened, const QString &by, const Reopen &reopen)>;

inline QString describe(const QWidget *widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
        button && !button->text().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(button->text().remove(QLatin1Char('&')));
    else if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" [%1]").arg(widget->accessibleName());
    else if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    return text;
}

inline QSet<QWidget *> shownWindows()
{
    QSet<QWidget *> shown;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && !qobject_cast<QMenu *>(top) && top->windowType() != Qt::ToolTip)
            shown.insert(top);
    return shown;
}

inline void close(const QPointer<QWidget> &window)
{
    if (auto *dialog = qobject_cast<QDialog *>(window.data()))
        dialog->reject();
    if (window && window->isVisible())
        window->close();
}

inline bool isSheet(const QWidget *window)
{
    return qobject_cast<const QDialog *>(window) && !qobject_cast<const QMessageBox *>(window) &&
        !qobject_cast<const QFileDialog *>(window);
}

// An alert's answer to the question it asks: pressed, it does what the press that opened the alert
// asked for, or leaves it; what an alert offers beside its answers (a report, its details) is its
// own to press.
inline bool answers(const QAbstractButton *button)
{
    const auto *alert = qobject_cast<const QMessageBox *>(button->window());
    if (!alert)
        return false;
    const QMessageBox::ButtonRole role = alert->buttonRole(const_cast<QAbstractButton *>(button));
    return role != QMessageBox::ActionRole && role != QMessageBox::HelpRole &&
        role != QMessageBox::ApplyRole && role != QMessageBox::ResetRole;
}

// Whether a window's own presses are toured: every window but the file system's picker, whose
// buttons walk the disk among the toolkit's own windows.
inline bool toured(const QWidget *window)
{
    return !qobject_cast<const QFileDialog *>(window);
}

// What a window is to the walk: its kind, its title and the kinds and names of the controls it
// shows, numbers left out, so that the editor of each row of a list is one window to walk and a
// window of other controls is another.
inline QString shape(QWidget *window)
{
    QStringList controls;
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->window() == window && widget->isVisibleTo(window) &&
            (qobject_cast<QAbstractButton *>(widget) || (widget->focusPolicy() & Qt::TabFocus)))
            controls << describe(widget);
    controls.sort();
    static const QRegularExpression numbers(QStringLiteral("\\d+"));
    QString made = QString::fromLatin1(window->metaObject()->className()) + QLatin1Char('|') +
        window->windowTitle() + QLatin1Char('|') + controls.join(QLatin1Char('|'));
    return made.replace(numbers, QStringLiteral("#"));
}

// While an item of a context menu is being chosen, the menu is left open for it.
inline bool menuHeld = false;

// A popup of items, none of which the walk is about: a menu or a picker's own open list.
inline bool listsItems(const QWidget *popup)
{
    return qobject_cast<const QMenu *>(popup) || qobject_cast<const QComboBox *>(popup->parentWidget());
}

// Looks out, while a press runs and just after it, for what the press opened: a menu or a
// picker's list is closed, every other window (a sheet, a popover, an alert, a window of its own)
// is visited once and closed. It looks at the next turn of whichever event loop is running after a
// window is shown, so that a window that waits on a loop of its own is seen too. It looks only
// then: a timer due at every turn makes each `qWait(0)` of a settle spin for a whole millisecond,
// scanning every widget at each turn, which took about two fifths of a panel's walk.
class Watch : public QObject {
public:
    Watch(const QSet<QWidget *> &before, QString by, Reopen reopen, Visit visit)
        : before_(before)
        , by_(std::move(by))
        , reopen_(std::move(reopen))
        , visit_(std::move(visit))
    {
        qApp->installEventFilter(this);
        lookSoon();
    }

    void look()
    {
        while (QWidget *popup = QApplication::activePopupWidget()) {
            if (!listsItems(popup) || (menuHeld && qobject_cast<QMenu *>(popup)))
                break;
            popup->close();
        }
        for (QWidget *window : shownWindows()) {
            if (before_.contains(window) || seen_.contains(window) || listsItems(window))
                continue;
            seen_.insert(window);
            ++opened;
            const QPointer<QWidget> held(window);
            // What the visit opens in turn is its own to look after.
            visiting_ = true;
            if (visit_)
                visit_(window, by_, reopen_);
            if (held)
                close(held);
            visiting_ = false;
            lookSoon();
        }
    }

    int opened = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && !visiting_ && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->isWindow())
            lookSoon();
        return false;
    }

private:
    void lookSoon()
    {
        if (pending_)
            return;
        pending_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                if (!visiting_)
                    look();
            },
            Qt::QueuedConnection);
    }

    QSet<QWidget *> before_;
    QSet<QWidget *> seen_;
    QString by_;
    Reopen reopen_;
    Visit visit_;
    bool visiting_ = false;
    bool pending_ = false;
};

inline bool hasMenu(const QAbstractButton *button)
{
    if (const auto *tool = qobject_cast<const QToolButton *>(button))
        return tool->menu() && tool->popupMode() != QToolButton::DelayedPopup;
    if (const auto *push = qobject_cast<const QPushButton *>(button))
        return push->menu();
    return false;
}

struct Tour {
    int pressed = 0;
    int opened = 0;
};

// Whether pressing the button ends its sheet: a button of the sheet's closing row, one named as
// such, or one that answers Return.
inline bool closes(const QAbstractButton *button)
{
    if (qobject_cast<const QDialogButtonBox *>(button->parentWidget()))
        return true;
    const QString text = button->text().remove(QLatin1Char('&'));
    if (text == u"Cancel" || text == u"Done" || text == u"Close")
        return true;
    const auto *push = qobject_cast<const QPushButton *>(button);
    return push && push->isDefault();
}

// Whether Space presses the widget: a button, or a control of its own drawing that takes the
// keyboard (a tile, a row); never a field, a picker, a number, a list or a slider, where Space
// types or chooses.
inline bool pressable(const QWidget *widget)
{
    if (qobject_cast<const QAbstractButton *>(widget))
        return true;
    if (!(widget->focusPolicy() & Qt::TabFocus) || widget->focusProxy() || widget->isWindow())
        return false;
    for (const char *kind : {"QLineEdit", "QTextEdit", "QPlainTextEdit", "QComboBox", "QAbstractSpinBox",
                             "QAbstractSlider", "QAbstractScrollArea", "QTabBar", "QMenuBar"})
        if (widget->inherits(kind))
            return false;
    return !widget->parentWidget() || !widget->parentWidget()->inherits("QAbstractScrollArea") ||
        static_cast<const QAbstractScrollArea *>(widget->parentWidget())->viewport() != widget;
}

// The controls of the view, each named by what it shows and how many like it came before, so that
// a view that makes its rows again still has each pressed once. Actions come first, then rows and
// tiles, then choices (which may hide what another choice shows), and what closes the sheet last.
inline QList<std::pair<QString, QWidget *>> namedControls(QWidget *root)
{
    QList<std::pair<QString, QWidget *>> named;
    QHash<QString, int> seen;
    for (QWidget *control : root->findChildren<QWidget *>()) {
        if (control->window() != root->window() || !pressable(control))
            continue;
        const QString name = describe(control);
        named.append({QStringLiteral("%1 #%2").arg(name).arg(seen[name]++), control});
    }
    const auto rank = [](const QWidget *control) {
        const auto *button = qobject_cast<const QAbstractButton *>(control);
        if (button && closes(button))
            return 3;
        if (button && button->isCheckable())
            return 2;
        // A row or a tile opens what it stands for, which may take the view elsewhere.
        const bool plain =
            qobject_cast<const QPushButton *>(control) || qobject_cast<const QToolButton *>(control);
        return plain ? 0 : 1;
    };
    std::stable_sort(named.begin(), named.end(), [&](const auto &one, const auto &other) {
        return rank(one.second) < rank(other.second);
    });
    return named;
}

// Every item of every menu the view's buttons open, named by its button and its text, the menu
// filled as it is when it opens.
inline QList<std::pair<QString, QAction *>> namedMenuItems(QWidget *root)
{
    QList<std::pair<QString, QAction *>> named;
    QHash<QString, int> seen;
    for (QAbstractButton *button : root->findChildren<QAbstractButton *>()) {
        if (button->window() != root->window() || !button->isVisible() || !button->isEnabled() ||
            !hasMenu(button))
            continue;
        auto *tool = qobject_cast<QToolButton *>(button);
        QMenu *menu = tool ? tool->menu() : qobject_cast<QPushButton *>(button)->menu();
        Q_EMIT menu->aboutToShow();
        for (QAction *action : menu->actions()) {
            if (action->isSeparator() || action->menu() || !action->isEnabled() || !action->isVisible())
                continue;
            const QString name =
                describe(button) + QStringLiteral(" ▸ ") + action->text().remove(QLatin1Char('&'));
            named.append({QStringLiteral("%1 #%2").arg(name).arg(seen[name]++), action});
        }
    }
    return named;
}

// Runs `open`, which may show a menu (at once, or on a loop of its own), and hands the menu to
// `use` as it shows; the menu is closed after if `use` left it open. Qt's own edit menus (a
// text's Copy and Select All) are closed unused.
inline void withMenu(const std::function<void()> &open, const std::function<void(QMenu *)> &use)
{
    bool done = false;
    const auto take = [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (done || !menu)
            return;
        done = true;
        menuHeld = false;
        const QPointer<QMenu> held(menu);
        if (menu->objectName() != QLatin1String("qt_edit_menu"))
            use(menu);
        if (held && QApplication::activePopupWidget() == held)
            held->close();
    };
    QTimer catcher;
    catcher.setInterval(0);
    QObject::connect(&catcher, &QTimer::timeout, take);
    menuHeld = true;
    catcher.start();
    open();
    take();
    catcher.stop();
    menuHeld = false;
}

// How the control asks for its context menu from the keyboard (the Menu key): at its middle or,
// in a list, on its keyboard row, else its first. Qt's own fields and bars have none of the view's.
inline std::function<void()> contextMenuOpener(QWidget *widget)
{
    const Qt::ContextMenuPolicy policy = widget->contextMenuPolicy();
    if (policy == Qt::NoContextMenu || policy == Qt::PreventContextMenu || widget->isWindow())
        return {};
    for (const char *kind :
         {"QLineEdit", "QTextEdit", "QPlainTextEdit", "QAbstractSpinBox", "QScrollBar", "QMenu"})
        if (widget->inherits(kind))
            return {};
    // A scroll area's page takes the request for the area.
    if (const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
        area && area->viewport() == widget)
        return {};
    QPointer<QWidget> receiver = widget;
    QPoint at = widget->rect().center();
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        const QModelIndex index = view->currentIndex().isValid() || !view->model()
            ? view->currentIndex()
            : view->model()->index(0, 0, view->rootIndex());
        if (!index.isValid())
            return {};
        receiver = view->viewport();
        at = view->visualRect(index).center();
    } else if (auto *area = qobject_cast<QAbstractScrollArea *>(widget)) {
        receiver = area->viewport();
        at = receiver->rect().center();
    }
    return [receiver, at] {
        if (!receiver)
            return;
        // The request goes to this control alone, not on to the parts around it.
        const bool stops = receiver->testAttribute(Qt::WA_NoMousePropagation);
        receiver->setAttribute(Qt::WA_NoMousePropagation);
        QContextMenuEvent request(QContextMenuEvent::Keyboard, at, receiver->mapToGlobal(at));
        QCoreApplication::sendEvent(receiver, &request);
        if (receiver)
            receiver->setAttribute(Qt::WA_NoMousePropagation, stops);
    };
}

struct MenuItem {
    QString name;
    QString text;
    std::function<void()> open;
};

// Every item of every context menu the view's controls open, named by the control and its text,
// each chosen as the keyboard chooses it: the menu opened again and the item taken with Return.
inline QList<MenuItem> namedContextItems(QWidget *root)
{
    QList<MenuItem> named;
    QHash<QString, int> seen;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (widget->window() != root->window() || !widget->isVisible() || !widget->isEnabled())
            continue;
        const std::function<void()> open = contextMenuOpener(widget);
        if (!open)
            continue;
        withMenu(open, [&](QMenu *menu) {
            for (QAction *action : menu->actions()) {
                if (action->isSeparator() || action->menu() || !action->isEnabled() || !action->isVisible())
                    continue;
                const QString text = action->text();
                const QString name = describe(widget) + QStringLiteral(" ⋯ ") + QString(text).remove(u'&');
                named.append({QStringLiteral("%1 #%2").arg(name).arg(seen[name]++), text, open});
            }
        });
    }
    return named;
}

inline void choose(const MenuItem &item)
{
    withMenu(item.open, [&item](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->text() == item.text && action->isEnabled()) {
                menu->setActiveAction(action);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        }
    });
}

// A letter typed into each empty field first, so that what a field shows only while it holds text
// (a search's Clear) is there to be pressed too.
inline void typeIntoEmptyFields(QWidget *root)
{
    for (QLineEdit *field : root->findChildren<QLineEdit *>()) {
        if (field->window() == root->window() && field->isVisible() && field->isEnabled() &&
            !field->isReadOnly() && field->text().isEmpty()) {
            field->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(field, QStringLiteral("a"));
        }
    }
}

// The sheet `press` opens, left open; none when it opens none.
inline QWidget *sheetOpenedBy(const std::function<void()> &press, const std::function<void()> &settle)
{
    const QSet<QWidget *> before = shownWindows();
    press();
    settle();
    for (QWidget *window : shownWindows())
        if (!before.contains(window) && isSheet(window))
            return window;
    return nullptr;
}

inline bool takesKeyboard(const QWidget *widget, const QWidget *window)
{
    return widget->window() == window && (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
        widget->isVisible() && !widget->focusProxy();
}

// The parts of the view around a control, innermost first: its row, its section, and so on.
inline QList<QPointer<QWidget>> partsAround(QWidget *control)
{
    QList<QPointer<QWidget>> parts;
    for (QWidget *above = control->parentWidget(); above && !above->isWindow(); above = above->parentWidget())
        parts.append(above);
    return parts;
}

// The keyboard after `name` went as it was pressed: on a shown control in the innermost part of
// the view around it that still has one, unless the view put it somewhere itself.
inline void expectKeyboardInSight(QWidget *window, const QString &name, const QList<QPointer<QWidget>> &parts,
                                  bool chosen)
{
    QWidget *focus = window->focusWidget();
    const bool seen = focus && focus != window && focus->isVisible() && focus->isEnabled();
    EXPECT_TRUE(seen) << name.toStdString() << " went as it was pressed and left the keyboard "
                      << (!focus                ? std::string("nowhere")
                              : focus == window ? std::string("on the window")
                                                : describe(focus).toStdString());
    if (!seen || chosen)
        return;
    // The operator's next Tab or Space goes on from where they were.
    for (const QPointer<QWidget> &part : parts) {
        if (!part)
            continue;
        const QList<QWidget *> inside = part->findChildren<QWidget *>();
        if (std::none_of(inside.cbegin(), inside.cend(),
                         [&](QWidget *each) { return takesKeyboard(each, window); }))
            continue;
        EXPECT_TRUE(part->isAncestorOf(focus))
            << name.toStdString() << " went as it was pressed and left the keyboard on "
            << describe(focus).toStdString() << ", away from where it stood";
        return;
    }
}

// `settle` runs the view's turns between presses (queued work, fake time). Every control is
// pressed once, then every item of the menus its buttons open is chosen once, then every item of
// the context menus its controls open.
inline Tour pressEach(QWidget *root, const std::function<void()> &settle, const Visit &visit)
{
    Tour tour;
    // A sheet may go with one of its own buttons (Done, Cancel), and a view may make its rows again.
    const QPointer<QWidget> window = root->window();
    const QPointer<QWidget> held(root);
    QApplication::setActiveWindow(window);
    typeIntoEmptyFields(root);
    settle();
    QSet<QString> pressed;
    for (int turn = 0; turn < 600 && held && window && window->isVisible(); ++turn) {
        QApplication::setActiveWindow(window);
        QPointer<QWidget> control;
        QPointer<QAction> item;
        QString lastItem;
        QString name;
        for (const auto &[each, candidate] : namedControls(held)) {
            const auto *button = qobject_cast<QAbstractButton *>(candidate);
            if (pressed.contains(each) || !candidate->isVisible() || !candidate->isEnabled() ||
                (button && (hasMenu(button) || answers(button))))
                continue;
            pressed.insert(each);
            candidate->setFocus(Qt::TabFocusReason);
            // A control the keyboard does not reach is pressed by the pointer only.
            if (QApplication::focusWidget() != candidate)
                continue;
            control = candidate;
            name = describe(candidate);
            break;
        }
        if (!control) {
            for (const auto &[each, candidate] : namedMenuItems(held)) {
                if (pressed.contains(each))
                    continue;
                pressed.insert(each);
                item = candidate;
                lastItem = each;
                name = each.section(QStringLiteral(" #"), 0, 0);
                break;
            }
        }
        std::optional<MenuItem> context;
        if (!control && !item) {
            for (const MenuItem &each : namedContextItems(held)) {
                if (pressed.contains(each.name))
                    continue;
                pressed.insert(each.name);
                context = each;
                lastItem = each.name;
                name = each.name.section(QStringLiteral(" #"), 0, 0);
                break;
            }
        }
        if (!control && !item && !context)
            break;
        ++tour.pressed;
        const QList<QPointer<QWidget>> parts = control ? partsAround(control) : QList<QPointer<QWidget>>();
        // Where the view itself put the keyboard, from a control still shown, is its own choice.
        bool chosen = false;
        const QMetaObject::Connection choice = QObject::connect(
            qApp, &QApplication::focusChanged, [&chosen, &window](QWidget *old, QWidget *now) {
                chosen =
                    chosen || (old && now && old->isVisible() && old->isEnabled() && now->window() == window);
            });
        int opened = 0;
        {
            // Another like the sheet it opens, opened again the same way.
            const QPointer<QWidget> again(control);
            const QString itemName = item || context ? lastItem : QString();
            const bool fromContext = context.has_value();
            const Reopen reopen = [again, itemName, fromContext, held, settle]() -> QWidget * {
                if (again && again->isVisible() && again->isEnabled())
                    return sheetOpenedBy(
                        [again] {
                            QApplication::setActiveWindow(again->window());
                            again->setFocus(Qt::TabFocusReason);
                            QTest::keyClick(again.data(), Qt::Key_Space);
                        },
                        settle);
                if (itemName.isEmpty() || !held)
                    return nullptr;
                if (fromContext) {
                    for (const MenuItem &each : namedContextItems(held))
                        if (each.name == itemName)
                            return sheetOpenedBy([each] { choose(each); }, settle);
                    return nullptr;
                }
                for (const auto &[each, action] : namedMenuItems(held))
                    if (each == itemName)
                        return sheetOpenedBy([action = action] { action->trigger(); }, settle);
                return nullptr;
            };
            Watch watch(shownWindows(), name, reopen, visit);
            if (control)
                QTest::keyClick(control.data(), Qt::Key_Space);
            else if (item)
                item->trigger();
            else
                choose(*context);
            settle();
            watch.look();
            opened = watch.opened;
        }
        QObject::disconnect(choice);
        tour.opened += opened;
        const bool went = !control || !control->isVisible() || !control->isEnabled();
        if (!parts.isEmpty() && !opened && window && window->isVisible() && went)
            expectKeyboardInSight(window, name, parts, chosen);
    }
    return tour;
}

} // namespace PressEach
