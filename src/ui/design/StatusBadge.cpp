#include "ui/design/StatusBadge.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/Font.h"
#include "ui/design/PulseRing.h"
#include "ui/design/SpringEasing.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>

#include <cmath>

namespace {

constexpr double wordSpacing = 6;

QColor white(double opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(opacity);
    return color;
}

QFont wordFont()
{
    QFont font = Font::vtFootnote();
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

StatusBadge::StatusBadge(const ConnectionStatus &status, bool isSimulated, Layout layout, QWidget *parent)
    : QWidget(parent)
    , status_(status)
    , previous_(status)
    , simulated_(isSimulated)
    , layout_(layout)
    , spring_(new QVariantAnimation(this))
    , pulse_(new QVariantAnimation(this))
{
    // The value must be in place before anything asks for the accessible element.
    DesignAccessibility::setValue(this, QString());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Connection"));
    spring_->setStartValue(0.0);
    spring_->setEndValue(1.0);
    connect(spring_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    pulse_->setDuration(900);
    pulse_->setLoopCount(-1);
    connect(pulse_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&AccessibilitySettings::shared(), &AccessibilitySettings::changed, this, [this] {
        updatePulse();
        update();
    });
    connect(&ThemeManager::shared(), &ThemeManager::schemeChanged, this, qOverload<>(&QWidget::update));
    connect(&TypeScale::shared(), &TypeScale::changed, this, [this] {
        updateGeometry();
        update();
    });
    refresh();
}

void StatusBadge::setStatus(const ConnectionStatus &status)
{
    if (status == status_)
        return;
    previous_ = status_;
    status_ = status;
    SpringEasing::start(*spring_, 0.22, 0.85);
    refresh();
}

void StatusBadge::setSimulated(bool simulated)
{
    if (simulated == simulated_)
        return;
    simulated_ = simulated;
    refresh();
}

void StatusBadge::setProminent(bool prominent)
{
    if (prominent == prominent_)
        return;
    prominent_ = prominent;
    update();
}

void StatusBadge::refresh()
{
    DesignAccessibility::setValue(this, status_.spokenDescription(simulated_));
    updateGeometry();
    updatePulse();
    update();
}

void StatusBadge::updatePulse()
{
    const bool pulsing = status_.is<ConnectionStatus::Connecting>() && isVisible() &&
        !AccessibilitySettings::shared().reduceMotion();
    if (pulsing && pulse_->state() != QAbstractAnimation::Running)
        pulse_->start();
    else if (!pulsing)
        pulse_->stop();
}

bool StatusBadge::isPulsing() const
{
    return pulse_->state() == QAbstractAnimation::Running;
}

QString StatusBadge::word(const ConnectionStatus &status, bool isSimulated)
{
    if (status.is<ConnectionStatus::Disconnected>())
        return QStringLiteral("Offline");
    if (status.is<ConnectionStatus::Connecting>())
        return QStringLiteral("Connecting…");
    if (status.is<ConnectionStatus::Connected>())
        return isSimulated ? QStringLiteral("Online (demo)") : QStringLiteral("Online");
    return QStringLiteral("Error");
}

double StatusBadge::coreSize()
{
    return TypeScale::shared().scaled(9, TextStyle::caption2);
}

StatusBadge::Look StatusBadge::look(const ConnectionStatus &status, const DesignEnv &env)
{
    const bool prominent = env.prominent;
    const bool contrast = env.increasedContrast;
    Look look;
    if (status.is<ConnectionStatus::Failed>()) {
        look.failed = true;
        look.triangle = prominent ? white(1) : VTColor::ink(VTColor::fault, env.scheme);
        look.word = prominent ? white(0.8) : VTColor::ink(VTColor::fault, env.scheme);
        return look;
    }
    if (status.is<ConnectionStatus::Connected>()) {
        look.core = prominent ? white(1) : VTColor::ink(VTColor::online, env.scheme);
        look.ring = prominent ? VTColor::ink(VTColor::online, ColorScheme::light)
                              : VTColor::ink(VTColor::online, env.scheme);
        look.ringWidth = 1;
        look.word = prominent ? white(1) : env.color(SystemColor::label);
        return look;
    }
    look.core = prominent ? white(0.16) : env.color(SystemColor::quaternaryLabel, 0.35);
    if (status.is<ConnectionStatus::Connecting>()) {
        look.ring = prominent ? white(0.85) : VTColor::ink(VTColor::warning, env.scheme);
        look.ringWidth = contrast ? 2 : 1.5;
        look.dash = {2.2, 2.2};
        look.word = prominent ? white(0.8) : env.color(SystemColor::secondaryLabel);
        return look;
    }
    look.ring = prominent ? white(0.85)
        : contrast        ? env.color(SystemColor::secondaryLabel)
                          : env.color(SystemColor::separator, 0.7);
    look.ringWidth = contrast ? 2 : 1;
    look.word = prominent ? white(0.8)
        : contrast        ? env.color(SystemColor::secondaryLabel)
                          : env.color(SystemColor::tertiaryLabel);
    return look;
}

void StatusBadge::paintMark(QPainter &painter, const QPointF &centre, double coreSize,
                            const ConnectionStatus &status, const DesignEnv &env, double pulsePhase)
{
    const Look look = StatusBadge::look(status, env);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (look.failed) {
        const double side = coreSize + 2;
        SymbolIcon::paint(painter, QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side),
                          QStringLiteral("exclamationmark.triangle.fill"), look.triangle);
        painter.restore();
        return;
    }
    const QRectF core(centre.x() - coreSize / 2, centre.y() - coreSize / 2, coreSize, coreSize);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look.core);
    painter.drawEllipse(core);
    QPen ring(look.ring, look.ringWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    ring.setMiterLimit(10);
    if (!look.dash.isEmpty()) {
        // Qt measures dashes in line widths.
        ring.setDashPattern({look.dash[0] / look.ringWidth, look.dash[1] / look.ringWidth});
        ring.setDashOffset(0);
    }
    painter.setPen(ring);
    painter.setBrush(Qt::NoBrush);
    const double inset = look.ringWidth / 2;
    painter.drawEllipse(core.adjusted(inset, inset, -inset, -inset));
    if (status.is<ConnectionStatus::Connecting>() && !env.reduceMotion)
        PulseRing::paint(painter, centre, coreSize, look.ring, pulsePhase);
    painter.restore();
}

QSizeF StatusBadge::sizeFor(const ConnectionStatus &status, bool isSimulated, Layout layout)
{
    const double frame = 1.8 * coreSize();
    if (layout == Layout::dot)
        return {frame, frame};
    const QFontMetricsF metrics(wordFont());
    return {frame + wordSpacing + std::ceil(metrics.horizontalAdvance(word(status, isSimulated))) + 1,
            std::max(frame, metrics.height())};
}

void StatusBadge::paint(QPainter &painter, const QRectF &rect, const ConnectionStatus &status,
                        bool isSimulated, Layout layout, const DesignEnv &env, double pulsePhase)
{
    const double size = coreSize();
    const double frame = 1.8 * size;
    const QPointF centre(rect.left() + frame / 2, rect.center().y());
    paintMark(painter, centre, size, status, env, pulsePhase);
    if (layout == Layout::dot)
        return;
    painter.save();
    painter.setFont(wordFont());
    painter.setPen(look(status, env).word);
    const QRectF text(rect.left() + frame + wordSpacing, rect.top(), rect.width() - frame - wordSpacing,
                      rect.height());
    // Measured with the same metrics as the badge's size, so a badge at its own size never elides.
    const QFontMetricsF metrics(wordFont());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     metrics.elidedText(word(status, isSimulated), Qt::ElideRight, text.width() + 1));
    painter.restore();
}

QRectF StatusBadge::markRect() const
{
    const double frame = 1.8 * coreSize();
    return {0, (height() - frame) / 2, frame, frame};
}

QSize StatusBadge::sizeHint() const
{
    const QSizeF size = sizeFor(status_, simulated_, layout_);
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

QSize StatusBadge::minimumSizeHint() const
{
    return sizeHint();
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current(prominent_);
    const double phase =
        pulse_->state() == QAbstractAnimation::Running ? pulse_->currentValue().toDouble() : 0;
    const bool springing = spring_->state() == QAbstractAnimation::Running && previous_ != status_;
    if (!springing) {
        paint(painter, QRectF(rect()), status_, simulated_, layout_, env, phase);
        return;
    }
    // The mark springs from the old state into the new one; the word changes at once.
    const double progress = std::clamp(spring_->currentValue().toDouble(), 0.0, 1.0);
    const QRectF mark = markRect();
    painter.setOpacity(1 - progress);
    paintMark(painter, mark.center(), coreSize(), previous_, env, 0);
    painter.setOpacity(1);
    painter.save();
    painter.translate(mark.center());
    const double scale = std::clamp(spring_->currentValue().toDouble(), 0.0, 1.2);
    painter.scale(0.6 + 0.4 * scale, 0.6 + 0.4 * scale);
    painter.translate(-mark.center());
    painter.setOpacity(progress);
    paintMark(painter, mark.center(), coreSize(), status_, env, phase);
    painter.restore();
    if (layout_ == Layout::inline_) {
        painter.setOpacity(1);
        QRectF text = QRectF(rect());
        text.setLeft(mark.right() + wordSpacing);
        painter.setFont(wordFont());
        painter.setPen(look(status_, env).word);
        painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         word(status_, simulated_));
    }
}

void StatusBadge::showEvent(QShowEvent *)
{
    updatePulse();
}

void StatusBadge::hideEvent(QHideEvent *)
{
    pulse_->stop();
}

void StatusBadge::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

#include "moc_StatusBadge.cpp"
