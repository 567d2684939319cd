#include "ui/design/DesignAccessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QApplication>
#include <QMenu>
#include <QWidget>

namespace {

DesignAccessibility::Listener listener = nullptr;

const char *valueProperty = "_vt_accessibleValue";
const char *hiddenProperty = "_vt_accessibleHidden";

class ValuedWidget : public QAccessibleWidget {
public:
    explicit ValuedWidget(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    { }
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return widget()->property(valueProperty).toString();
        return QAccessibleWidget::text(kind);
    }
    // One element: the parts inside are not read separately.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

// A text that only joins its neighbours visually: assistive technologies pass over it.
class SilentWidget : public QAccessibleWidget {
public:
    explicit SilentWidget(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::StaticText)
    { }
    QString text(QAccessible::Text) const override { return {}; }
    QAccessible::State state() const override
    {
        QAccessible::State shown = QAccessibleWidget::state();
        shown.invisible = true;
        return shown;
    }
};

QAccessibleInterface *factory(const QString &, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (widget && widget->property(hiddenProperty).toBool())
        return new SilentWidget(widget);
    if (widget && widget->property(valueProperty).isValid())
        return new ValuedWidget(widget);
    return nullptr;
}

// A popup window of the application's own making: Qt's menus and picker lists are not.
bool isPopover(const QWidget *window)
{
    return window->isWindow() && window->windowType() == Qt::Popup && !qobject_cast<const QMenu *>(window) &&
        !window->inherits("QComboBoxPrivateContainer");
}

// The application's element: its windows as Qt lists them, then its popovers.
class ApplicationWithPopovers : public QAccessibleApplication {
public:
    int childCount() const override { return QAccessibleApplication::childCount() + int(popovers().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const int windows = QAccessibleApplication::childCount();
        if (index < windows)
            return QAccessibleApplication::child(index);
        const QList<QWidget *> shown = popovers();
        return index - windows < shown.size() ? QAccessible::queryAccessibleInterface(shown[index - windows])
                                              : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const int index = QAccessibleApplication::indexOfChild(child);
        if (index >= 0 || !child)
            return index;
        const int at = int(popovers().indexOf(qobject_cast<QWidget *>(child->object())));
        return at < 0 ? -1 : QAccessibleApplication::childCount() + at;
    }

private:
    static QList<QWidget *> popovers()
    {
        QList<QWidget *> shown;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && isPopover(window))
                shown.append(window);
        return shown;
    }
};

// A popover is a window of the application's, as its other windows are.
class PopoverWindow : public QAccessibleWidget {
public:
    explicit PopoverWindow(QWidget *popover)
        : QAccessibleWidget(popover, QAccessible::Window)
    { }
    QAccessibleInterface *parent() const override { return QAccessible::queryAccessibleInterface(qApp); }
};

QAccessibleInterface *applicationFactory(const QString &, QObject *object)
{
    if (object && object == qApp)
        return new ApplicationWithPopovers;
    auto *widget = qobject_cast<QWidget *>(object);
    return widget && isPopover(widget) ? new PopoverWindow(widget) : nullptr;
}

void installDesignFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void DesignAccessibility::setValue(QWidget *widget, const QString &value)
{
    installDesignFactory();
    widget->setProperty(valueProperty, value);
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(widget, value);
        QAccessible::updateAccessibility(&event);
    }
}

void DesignAccessibility::hide(QWidget *widget)
{
    installDesignFactory();
    widget->setProperty(hiddenProperty, true);
}

QString DesignAccessibility::value(const QWidget *widget)
{
    return widget->property(valueProperty).toString();
}

void DesignAccessibility::announce(QAccessibleEvent &event)
{
    if (listener)
        listener(&event);
    if (QAccessible::isActive())
        QAccessible::updateAccessibility(&event);
}

bool DesignAccessibility::listened()
{
    return listener || QAccessible::isActive();
}

void DesignAccessibility::installListener(Listener installed)
{
    listener = installed;
}

void DesignAccessibility::includePopovers()
{
    static const bool installed = (QAccessible::installFactory(applicationFactory), true);
    Q_UNUSED(installed);
}
