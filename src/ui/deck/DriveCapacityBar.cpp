/*
 * Draws a disk's fill level as a rounded track with a caption to its right, and reports the same
 * figures to accessibility as a spoken value. The caption, tint and fill width are static
 * functions of a capacity, and the static paint combines them, so the widget and a caller painting
 * into its own row get the same picture. setCapacity replaces the stored value and requests a
 * repaint; both size hints measure that value's caption.
 */
#include "ui/deck/DriveCapacityBar.h"

#include "drivers/deck/HyperDeckConfig.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/ThemedColor.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
// None when the formatter yields no text, so callers supply their own fallback: a dash in the
// caption, the word unknown when spoken.
std::optional<QString> sizeText(qint64 bytes)
{
    return HyperDeckConfig::formatBytes(QString::number(bytes));
}
} // namespace

DriveCapacityBar::DriveCapacityBar(const DriveCapacity &capacity, QWidget *parent)
    : QWidget(parent)
    , capacity_(capacity)
{
    DesignAccessibility::setValue(this, spoken(capacity_));
    setAccessibleName(QStringLiteral("Disk capacity"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    followAppearance(this, [this] { update(); });
}

void DriveCapacityBar::setCapacity(const DriveCapacity &capacity)
{
    if (capacity == capacity_)
        return;
    // Taken before capacity_ is overwritten. The character count stands for the width: 9% to 10%
    // asks for a new layout, 42% to 43% only repaints, and a shorter caption counts as a change
    // too.
    const bool wider = caption(capacity).size() != caption(capacity_).size();
    capacity_ = capacity;
    DesignAccessibility::setValue(this, spoken(capacity_));
    if (wider)
        updateGeometry();
    update();
}

QString DriveCapacityBar::caption(const DriveCapacity &capacity)
{
    return capacity.percentText() + QStringLiteral(" of ") +
        sizeText(capacity.total).value_or(QStringLiteral("—")) +
        (capacity.isNearlyFull() ? QStringLiteral(" — nearly full") : QStringLiteral(" used"));
}

QString DriveCapacityBar::spoken(const DriveCapacity &capacity)
{
    const QString unknown = QStringLiteral("unknown");
    return capacity.percentSpoken() + QStringLiteral(" used, ") + sizeText(capacity.free).value_or(unknown) +
        QStringLiteral(" free of ") + sizeText(capacity.total).value_or(unknown) +
        (capacity.isNearlyFull() ? QStringLiteral(". Nearly full.") : QString());
}

SystemColor DriveCapacityBar::tint(const DriveCapacity &capacity)
{
    const double share = capacity.usedShare();
    // Matches the threshold in isNearlyFull, so the fault tint and the nearly full wording appear
    // together; 0.75 itself is already a warning.
    if (share >= 0.9)
        return VTColor::fault;
    return share >= 0.75 ? VTColor::warning : VTColor::present;
}

QFont DriveCapacityBar::captionFont()
{
    QFont font = Font::vtNumeric();
    font.setPixelSize(std::max(1, int(std::lround(TypeScale::shared().pixelSize(TextStyle::caption2)))));
    return font;
}

double DriveCapacityBar::fillWidth(const DriveCapacity &capacity, double trackWidth)
{
    const double share = capacity.usedShare();
    if (share <= 0 || trackWidth <= 0)
        return 0;
    // On a 100 pixel track a share of 0.01 gives 1 and is raised to 3, so a little use stays
    // visible; on a 2 pixel track the outer min holds the fill to 2.
    return std::min(trackWidth, std::max(minimumFill, trackWidth * share));
}

void DriveCapacityBar::paint(QPainter &painter, const QRectF &rect, const DriveCapacity &capacity,
                             const DesignEnv &env)
{
    const QFont font = captionFont();
    const QString text = caption(capacity);
    const double textWidth = QFontMetricsF(font).horizontalAdvance(text);
    // The caption keeps its full width and the track takes the rest: 200 wide with 120 of text
    // leaves 72, and a rect too narrow leaves 0 instead of a negative width.
    const double trackWidth = std::max(0.0, rect.width() - textWidth - spacing);
    const QRectF track(rect.left(), rect.center().y() - barHeight / 2, trackWidth, barHeight);

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(env.color(SystemColor::quaternaryLabel, 0.35));
    painter.drawRoundedRect(track, barHeight / 2, barHeight / 2);
    const double fill = fillWidth(capacity, trackWidth);
    if (fill > 0) {
        painter.setBrush(env.color(tint(capacity)));
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(fill, barHeight)), barHeight / 2,
                                barHeight / 2);
    }
    painter.setFont(font);
    painter.setPen(capacity.isNearlyFull() ? ThemedColor::ink(VTColor::fault).resolve(env)
                                           : env.color(SystemColor::secondaryLabel));
    painter.drawText(QRectF(rect.right() - textWidth, rect.top(), textWidth, rect.height()),
                     Qt::AlignVCenter | Qt::AlignRight, text);
    painter.restore();
}

QSize DriveCapacityBar::sizeHint() const
{
    const QFontMetricsF metrics(captionFont());
    // Room for 60 pixels of track beside the caption; minimumSizeHint settles for 12.
    return QSize(int(std::ceil(metrics.horizontalAdvance(caption(capacity_)) + spacing + 60)),
                 int(std::ceil(std::max(metrics.height(), barHeight))));
}

QSize DriveCapacityBar::minimumSizeHint() const
{
    const QFontMetricsF metrics(captionFont());
    return QSize(int(std::ceil(metrics.horizontalAdvance(caption(capacity_)) + spacing + 12)),
                 int(std::ceil(std::max(metrics.height(), barHeight))));
}

void DriveCapacityBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), capacity_, DesignEnv::current());
}

#include "moc_DriveCapacityBar.cpp"
