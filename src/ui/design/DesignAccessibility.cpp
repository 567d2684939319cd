#include "ui/design/DesignAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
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
