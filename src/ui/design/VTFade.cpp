#include "ui/design/VTFade.h"

#include "ui/design/AccessibilitySettings.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>
#include <QWidget>

namespace {
constexpr const char *fadeName = "vtFade";
constexpr const char *targetProperty = "_vt_fade_shown";

QVariantAnimation *fadeOf(const QWidget *view)
{
    return view->findChild<QVariantAnimation *>(QLatin1String(fadeName), Qt::FindDirectChildrenOnly);
}

// The view's fade, made on first use: it drives an opacity effect that lasts only while it runs.
QVariantAnimation *madeFade(QWidget *view)
{
    if (QVariantAnimation *fade = fadeOf(view))
        return fade;
    auto *fade = new QVariantAnimation(view);
    fade->setObjectName(QLatin1String(fadeName));
    fade->setDuration(VTFade::durationMs);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    QObject::connect(fade, &QVariantAnimation::valueChanged, view, [view](const QVariant &value) {
        if (auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect()))
            effect->setOpacity(value.toDouble());
    });
    QObject::connect(fade, &QVariantAnimation::finished, view, [view] {
        view->setGraphicsEffect(nullptr);
        view->setVisible(VTFade::isShown(view));
    });
    return fade;
}
} // namespace

bool VTFade::isShown(const QWidget *view)
{
    const QVariant target = view->property(targetProperty);
    return target.isValid() ? target.toBool() : !view->isHidden();
}

QVariantAnimation *VTFade::running(const QWidget *view)
{
    QVariantAnimation *fade = fadeOf(view);
    return fade && fade->state() == QAbstractAnimation::Running ? fade : nullptr;
}

void VTFade::setShown(QWidget *view, bool shown)
{
    if (isShown(view) == shown)
        return;
    view->setProperty(targetProperty, shown);
    if (AccessibilitySettings::shared().reduceMotion() || !view->window()->isVisible()) {
        if (QVariantAnimation *fade = fadeOf(view))
            fade->stop();
        view->setGraphicsEffect(nullptr);
        view->setVisible(shown);
        return;
    }
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(view);
        effect->setOpacity(shown ? 0 : 1);
        view->setGraphicsEffect(effect);
    }
    QVariantAnimation *fade = madeFade(view);
    fade->stop();
    fade->setStartValue(effect->opacity());
    fade->setEndValue(shown ? 1.0 : 0.0);
    view->show();
    fade->start();
}
