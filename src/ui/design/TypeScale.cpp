#include "ui/design/TypeScale.h"

#include "ui/design/DesktopPortal.h"

#include <QFont>
#include <QGuiApplication>

#include <cmath>

namespace {

const QString gnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString scalingKey = QStringLiteral("text-scaling-factor");

constexpr double defaultBody = 13;
constexpr double accessibilityThreshold = 1.5;

double baseSize(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 26;
    case TextStyle::title1:
        return 22;
    case TextStyle::title2:
        return 17;
    case TextStyle::title3:
        return 15;
    case TextStyle::headline:
    case TextStyle::body:
        return 13;
    case TextStyle::callout:
        return 12;
    case TextStyle::subheadline:
        return 11;
    case TextStyle::footnote:
    case TextStyle::caption:
    case TextStyle::caption2:
        return 10;
    }
    return defaultBody;
}

} // namespace

TypeScale &TypeScale::shared()
{
    static auto *scale = new TypeScale;
    return *scale;
}

void TypeScale::watchDesktop()
{
    if (watching_)
        return;
    watching_ = true;
    const auto take = [this](const QVariant &value) {
        if (value.typeId() == QMetaType::Double)
            setFactor(value.toDouble());
    };
    connect(&DesktopPortal::shared(), &DesktopPortal::settingChanged, this,
            [take](const QString &group, const QString &key, const QVariant &value) {
                if (group == gnomeInterface && key == scalingKey)
                    take(value);
            });
    DesktopPortal::shared().read(gnomeInterface, scalingKey, this,
                                 [take](const std::optional<QVariant> &value) {
                                     if (value)
                                         take(*value);
                                 });
}

void TypeScale::setFactor(double factor)
{
    if (!std::isfinite(factor) || factor <= 0)
        factor = 1;
    if (factor == factor_)
        return;
    factor_ = factor;
    Q_EMIT changed();
}

double TypeScale::pixelSize(TextStyle style) const
{
    // The application font sets the body size; the other styles keep their proportion to it.
    const QFont font = QGuiApplication::font();
    const double body = font.pixelSize() > 0 ? font.pixelSize() : defaultBody;
    return baseSize(style) * body / defaultBody * factor_;
}

double TypeScale::scaled(double metric, TextStyle) const
{
    return metric * factor_;
}

bool TypeScale::isAccessibilitySize() const
{
    return factor_ >= accessibilityThreshold;
}

#include "moc_TypeScale.cpp"
