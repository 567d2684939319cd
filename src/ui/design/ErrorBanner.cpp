#include "ui/design/ErrorBanner.h"

#include "core/ClockTimer.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTDropShadow.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

constexpr double horizontalPadding = 14;
constexpr double verticalPadding = 9;
constexpr double iconGap = 6;

QFont bannerFont()
{
    QFont font = Font::vtSupport();
    font.setWeight(QFont::Medium);
    return font;
}

double iconSide()
{
    return TypeScale::shared().pixelSize(TextStyle::callout);
}

void paintCapsule(QPainter &painter, const QRectF &rect)
{
    const DesignEnv env = DesignEnv::current();
    const QRectF box = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = std::min(box.height(), box.width()) / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(box, radius, radius);
    painter.fillPath(capsule, env.color(SystemColor::windowBackground));
    painter.fillPath(capsule, env.color(VTColor::fault, 0.15));
    painter.setPen(QPen(env.color(VTColor::fault, 0.4), 1));
    painter.drawPath(capsule);
}

} // namespace

ErrorBanner::ErrorBanner(const QString &message, std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent)
    , message_(message)
    , dismiss_(std::move(dismiss))
    , timer_(new ClockTimer(4000, ClockTimer::Kind::singleShot, this))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(message);
    setCursor(Qt::PointingHandCursor);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Blurred once for each size of the banner, not for each paint of the panel beneath it.
    auto *shadow = new VTDropShadow(paintCapsule, {}, this);
    shadow->setColor(QColor(0, 0, 0, 64));
    shadow->setBlurRadius(20);
    shadow->setOffset(0, 3);
    setGraphicsEffect(shadow);
    connect(timer_, &ClockTimer::timeout, this, &ErrorBanner::dismiss);
    followAppearance(this, [this] {
        chrome_ = QPixmap();
        update();
    });
}

void ErrorBanner::setMessage(const QString &message)
{
    if (message == message_)
        return;
    message_ = message;
    setAccessibleName(message);
    updateGeometry();
    update();
    // A new message gets its own four seconds.
    if (isVisible())
        timer_->start();
}

double ErrorBanner::textWidth(double width) const
{
    return std::max(1.0, width - 2 * horizontalPadding - iconSide() - iconGap);
}

const ErrorBanner::Layout &ErrorBanner::layout() const
{
    const QFont font = bannerFont();
    if (!layout_ || layout_->message != message_ || layout_->font != font)
        layout_ = Layout{message_, font, QFontMetricsF(font).horizontalAdvance(message_), -1, {}};
    return *layout_;
}

QStringList ErrorBanner::shownLines(double width) const
{
    const Layout &laid = layout();
    if (laid.width != width) {
        layout_->lines = linesAt(laid.font, width);
        layout_->width = width;
    }
    return laid.lines;
}

QStringList ErrorBanner::linesAt(const QFont &font, double width) const
{
    QTextLayout layout(message_, font);
    layout.beginLayout();
    QStringList lines;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        lines << message_.mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    if (lines.size() <= 2)
        return lines;
    const QString rest = message_.mid(message_.indexOf(lines[1], lines[0].size()));
    const QFontMetricsF metrics(font);
    return {lines[0], metrics.elidedText(rest.simplified(), Qt::ElideRight, width)};
}

QSize ErrorBanner::sizeHint() const
{
    // The sentence on one line; the panel's column narrows the banner, and the text then wraps.
    const double text = layout().oneLine;
    const int width = static_cast<int>(std::ceil(text + 2 * horizontalPadding + iconSide() + iconGap)) + 1;
    return {width, heightForWidth(width)};
}

bool ErrorBanner::hasHeightForWidth() const
{
    return true;
}

int ErrorBanner::heightForWidth(int width) const
{
    const QFontMetricsF metrics(bannerFont());
    const auto lines = shownLines(textWidth(width));
    const double text = metrics.lineSpacing() * std::max<qsizetype>(1, lines.size());
    return static_cast<int>(std::ceil(text + 2 * verticalPadding));
}

void ErrorBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal ratio = devicePixelRatioF();
    if (chrome_.size() != size() * ratio || chrome_.devicePixelRatio() != ratio) {
        chrome_ = QPixmap(size() * ratio);
        chrome_.setDevicePixelRatio(ratio);
        chrome_.fill(Qt::transparent);
        QPainter capsule(&chrome_);
        capsule.setRenderHint(QPainter::Antialiasing);
        paintCapsule(capsule, rect());
    }
    painter.drawPixmap(QPointF(0, 0), chrome_);

    const DesignEnv env = DesignEnv::current();
    const QColor ink = VTColor::ink(VTColor::fault, env.scheme);
    const QFontMetricsF metrics(bannerFont());
    const QStringList lines = shownLines(textWidth(width()));
    const double textHeight = metrics.lineSpacing() * std::max<qsizetype>(1, lines.size());
    double y = (height() - textHeight) / 2;
    const double side = iconSide();
    SymbolIcon::paint(painter, QRectF(horizontalPadding, y + (metrics.lineSpacing() - side) / 2, side, side),
                      QStringLiteral("exclamationmark.triangle.fill"), ink);
    painter.setFont(bannerFont());
    painter.setPen(ink);
    const double x = horizontalPadding + side + iconGap;
    for (const QString &line : lines) {
        painter.drawText(QPointF(x, y + metrics.ascent()), line.trimmed());
        y += metrics.lineSpacing();
    }
}

void ErrorBanner::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        dismiss();
}

void ErrorBanner::showEvent(QShowEvent *)
{
    timer_->start();
}

void ErrorBanner::hideEvent(QHideEvent *)
{
    timer_->stop();
}

void ErrorBanner::dismiss()
{
    timer_->stop();
    if (dismiss_)
        dismiss_();
}

#include "moc_ErrorBanner.cpp"
