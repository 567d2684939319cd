#include "ui/design/StatusLamp.h"

#include "ui/design/DesignAccessibility.h"
#include "ui/design/Font.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

constexpr double housing = 22;
constexpr double light = 11;
constexpr double lampMinimumWidth = 74;
constexpr double inset = 4;

QFont captionFont()
{
    return Font::scaled(10, QFont::DemiBold);
}

QFont detailFont()
{
    // The nearest whole size to 9.5; DejaVu's digits are all one width.
    return Font::scaled(10, QFont::Normal);
}

bool hasDetail(const std::optional<QString> &detail)
{
    return detail && !detail->isEmpty();
}

// Glow: a few rings of the colour fading outward, radius 5 in all.
void glow(QPainter &painter, const QPointF &centre, const QColor &color)
{
    for (int i = 5; i >= 1; --i) {
        QColor ring = color;
        ring.setAlphaF(0.9 * 0.22 * (6 - i) / 5.0);
        painter.setBrush(ring);
        painter.drawEllipse(centre, light / 2 + i, light / 2 + i);
    }
}

} // namespace

StatusLamp::StatusLamp(const QString &title, const LampState &state, const std::optional<QString> &detail,
                       QWidget *parent)
    : QWidget(parent)
    , title_(title)
    , state_(state)
    , detail_(detail)
{
    // The value must be in place before anything asks for the accessible element.
    DesignAccessibility::setValue(this, QString());
    setAccessibleName(title);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&ThemeManager::shared(), &ThemeManager::schemeChanged, this, qOverload<>(&QWidget::update));
    refresh();
}

void StatusLamp::setState(const LampState &state)
{
    if (state == state_)
        return;
    state_ = state;
    refresh();
}

void StatusLamp::setDetail(const std::optional<QString> &detail)
{
    detail_ = detail;
    updateGeometry();
    refresh();
}

void StatusLamp::refresh()
{
    DesignAccessibility::setValue(this, spokenValue(state_, detail_));
    update();
}

QString StatusLamp::spokenValue(const LampState &state, const std::optional<QString> &detail)
{
    QString word = std::holds_alternative<Lit>(state) ? QStringLiteral("on")
        : std::holds_alternative<Unlit>(state)        ? QStringLiteral("off")
                                                      : QStringLiteral("needs attention");
    if (hasDetail(detail))
        word += QStringLiteral(", ") + *detail;
    return word;
}

void StatusLamp::paintLamp(QPainter &painter, const QPointF &centre, const LampState &state,
                           const DesignEnv &env)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(env.color(SystemColor::quaternaryLabel, 0.35));
    painter.drawEllipse(centre, housing / 2, housing / 2);
    painter.setPen(QPen(env.color(SystemColor::separator, 0.7), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, housing / 2 - 0.5, housing / 2 - 0.5);
    painter.setPen(Qt::NoPen);
    if (const auto *lit = std::get_if<Lit>(&state)) {
        glow(painter, centre, lit->resolve(env));
        painter.setBrush(lit->resolve(env));
        painter.drawEllipse(centre, light / 2, light / 2);
    } else if (std::holds_alternative<Unlit>(state)) {
        painter.setBrush(env.color(SystemColor::tertiaryLabel, 0.28));
        painter.drawEllipse(centre, light / 2, light / 2);
    } else {
        const double line = env.increasedContrast ? 2 : 1.5;
        painter.setPen(QPen(VTColor::ink(VTColor::warning, env.scheme), line));
        painter.drawEllipse(centre, light / 2 - line / 2, light / 2 - line / 2);
    }
    painter.restore();
}

QRectF StatusLamp::lampRect() const
{
    return {(width() - housing) / 2, inset, housing, housing};
}

int StatusLamp::heightForWidth(int width) const
{
    const QFontMetricsF caption(captionFont());
    const QRectF text = caption.boundingRect(QRectF(0, 0, std::max(1, width), 10000),
                                             Qt::AlignHCenter | Qt::TextWordWrap, title_);
    double height = inset + housing + 7 + text.height();
    if (hasDetail(detail_))
        height += 1 + QFontMetricsF(detailFont()).height();
    return static_cast<int>(std::ceil(height + inset));
}

bool StatusLamp::hasHeightForWidth() const
{
    return true;
}

QSize StatusLamp::sizeHint() const
{
    const double caption = QFontMetricsF(captionFont()).horizontalAdvance(title_);
    const double detail = hasDetail(detail_) ? QFontMetricsF(detailFont()).horizontalAdvance(*detail_) : 0;
    // As wide as its caption and detail on one line each; narrower, the caption wraps and the
    // detail is cut.
    const int width = static_cast<int>(std::ceil(std::max({lampMinimumWidth, caption, detail})));
    return {width, heightForWidth(width)};
}

QSize StatusLamp::minimumSizeHint() const
{
    return {static_cast<int>(lampMinimumWidth), heightForWidth(static_cast<int>(lampMinimumWidth))};
}

void StatusLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    paintLamp(painter, lampRect().center(), state_, env);
    const QColor secondary = env.color(SystemColor::secondaryLabel);
    painter.setPen(secondary);
    painter.setFont(captionFont());
    const double top = inset + housing + 7;
    QRectF caption = painter.fontMetrics().boundingRect(QRect(0, 0, width(), 10000),
                                                        Qt::AlignHCenter | Qt::TextWordWrap, title_);
    caption = QRectF(0, top, width(), caption.height());
    painter.drawText(caption, Qt::AlignHCenter | Qt::TextWordWrap, title_);
    if (!hasDetail(detail_))
        return;
    painter.setFont(detailFont());
    const QFontMetricsF metrics(detailFont());
    painter.drawText(QRectF(0, caption.bottom() + 1, width(), metrics.height()), Qt::AlignHCenter,
                     metrics.elidedText(*detail_, Qt::ElideRight, width()));
}

SignalLamp::SignalLamp(bool present, double size, QWidget *parent)
    : QWidget(parent)
    , present_(present)
    , size_(size)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPresent(present);
    connect(&ThemeManager::shared(), &ThemeManager::schemeChanged, this, qOverload<>(&QWidget::update));
}

void SignalLamp::setPresent(bool present)
{
    present_ = present;
    setAccessibleName(present ? QStringLiteral("Signal present") : QStringLiteral("No signal"));
    update();
}

void SignalLamp::paint(QPainter &painter, const QRectF &rect, bool present, const DesignEnv &env)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (present) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(env.color(SystemColor::green));
        painter.drawEllipse(rect);
    } else {
        painter.setPen(QPen(env.color(SystemColor::secondaryLabel), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(rect.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    painter.restore();
}

QSize SignalLamp::sizeHint() const
{
    const int side = static_cast<int>(std::ceil(size_));
    return {side, side};
}

void SignalLamp::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, size_, size_), present_, DesignEnv::current());
}

#include "moc_StatusLamp.cpp"
