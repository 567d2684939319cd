#include "ui/supersource/LayoutTile.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/supersource/SuperSourceReadings.h"
#include "ui/supersource/SuperSourceStage.h"
#include "ui/supersource/SuperSourceTileGrid.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

bool isLive(const SuperSourceTileGrid *grid)
{
    return grid->style() == SuperSourceTileGrid::Style::live;
}

double padding(const SuperSourceTileGrid *grid)
{
    return isLive(grid) ? 10 : 7;
}

double radius(const SuperSourceTileGrid *grid)
{
    return isLive(grid) ? 14 : 10;
}

QFont makeNameFont(const SuperSourceTileGrid *grid)
{
    if (isLive(grid))
        return Font::vtBodyEmphasis();
    QFont font = Font::vtFootnote();
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont makeLegendFont()
{
    QFont font = Font::scaled(9, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    return font;
}

// The raster engine hands a blend of more than about a hundred lines to its thread pool; waking
// the pool for every tile of every frame costs more than the blend, so tiles go down in strips.
void drawInStrips(QPainter &painter, const QPointF &at, const QPixmap &pixmap)
{
    const qreal ratio = pixmap.devicePixelRatio();
    const int strip = 48;
    for (int y = 0; y < pixmap.height(); y += strip) {
        const int lines = std::min(strip, pixmap.height() - y);
        painter.drawPixmap(QRectF(at.x(), at.y() + y / ratio, pixmap.width() / ratio, lines / ratio), pixmap,
                           QRectF(0, y, pixmap.width(), lines));
    }
}

} // namespace

LayoutTile::LayoutTile(SuperSourceTileGrid *grid)
    : QStyledItemDelegate(grid)
    , grid_(grid)
{ }

QSize LayoutTile::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    Q_UNUSED(option);
    const SuperSourceTileEntry &entry = grid_->tiles()->entry(index.row());
    if (entry.kind == SuperSourceTileEntry::Kind::header)
        return {grid_->headerWidth(), fonts().legendMetrics.height() + 4};
    const int width = grid_->tileWidth();
    const double inner = width - 2 * padding(grid_);
    const int rowHeight = std::max(fonts().nameMetrics.height(), 12);
    const double between = isLive(grid_) ? 8 : 5;
    return {width, int(std::ceil(2 * padding(grid_) + inner * 9 / 16 + between + rowHeight))};
}

void LayoutTile::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SuperSourceTileEntry &entry = grid_->tiles()->entry(index.row());
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (entry.kind == SuperSourceTileEntry::Kind::header) {
        paintHeader(*painter, option.rect, entry.title);
    } else {
        const double scale = grid_->scaleOf(index.row());
        const QRectF rect = QRectF(option.rect).adjusted(1, 1, -1, -1);
        if (scale != 1) {
            painter->translate(rect.center());
            painter->scale(scale, scale);
            painter->translate(-rect.center());
        }
        if (!entry.enabled)
            painter->setOpacity(0.45);
        drawInStrips(*painter, rect.topLeft(),
                     face(rect.size().toSize(), entry, painter->device()->devicePixelRatioF()));
        // The keyboard's place among the tiles.
        if (FocusRing::shows(option) && grid_->hasFocus()) {
            painter->setOpacity(1);
            FocusRing::paint(*painter, rect, radius(grid_), DesignEnv::current());
        }
    }
    painter->restore();
}

void LayoutTile::paintHeader(QPainter &painter, const QRect &rect, const QString &title) const
{
    const QRect inner = rect.adjusted(0, 2, 0, -2);
    painter.setFont(fonts().legend);
    painter.setPen(SystemColors::current(SystemColor::tertiaryLabel));
    const int textWidth = fonts().legendMetrics.horizontalAdvance(title);
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, title);
    const double x = inner.left() + textWidth + 8;
    const double y = inner.center().y() + 0.5;
    painter.fillRect(QRectF(x, y, inner.right() - x, 1),
                     VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7));
}

void LayoutTile::paintTile(QPainter &painter, const QRectF &rect, const SuperSourceTileEntry &entry) const
{
    const bool live = isLive(grid_);
    const qreal ratio = painter.device()->devicePixelRatioF();
    const Fonts &type = fonts();

    // The standing decides the border and the badge.
    QString badgeText;
    QColor badgeInk = SystemColors::current(SystemColor::tertiaryLabel);
    const QFont *badgeFont = &type.legend;
    const QFontMetrics *badgeMetrics = &type.legendMetrics;
    QColor border = VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7);
    double borderWidth = 1;
    if (live) {
        if (entry.isLast) {
            badgeText = QStringLiteral("LAST");
            badgeInk = SystemColors::current(SystemColor::accent);
            border = badgeInk;
            borderWidth = 2;
        }
    } else {
        badgeText = badge(entry.state, entry.shortcut);
        if (entry.state != Standing::idle) {
            const SystemColor hue = entry.state == Standing::active ? VTColor::online : VTColor::warning;
            badgeInk = SystemColors::current(hue);
            border = badgeInk;
            borderWidth = 2;
        } else {
            badgeFont = &type.shortcut;
            badgeMetrics = &type.shortcutMetrics;
        }
    }
    drawInStrips(painter, rect.topLeft(), chrome(rect.size().toSize(), border, borderWidth, ratio));

    const QRectF inner = rect.adjusted(padding(grid_), padding(grid_), -padding(grid_), -padding(grid_));
    const QSize thumb(int(inner.width()), int(inner.width() * 9 / 16));
    drawInStrips(painter, inner.topLeft(), thumbnail(entry.layout, thumb, ratio));

    const double top = inner.top() + thumb.height() + (live ? 8 : 5);
    const QRectF row(inner.left(), top, inner.width(), inner.bottom() - top);
    double x = row.left();
    const QColor secondary = SystemColors::current(SystemColor::secondaryLabel);
    for (const auto &[place, help] : glyphs(rect, entry)) {
        const QString symbol = help.contains(QLatin1String("camera")) ? QStringLiteral("camera.fill")
                                                                      : QStringLiteral("paintpalette.fill");
        painter.drawPixmap(place.topLeft(), SymbolIcon::pixmap(symbol, 8, secondary, ratio));
        x = place.right() + 5;
    }

    // The badge keeps its room; the name takes what is left.
    const double badgeWidth = badgeText.isEmpty() ? 0 : badgeMetrics->horizontalAdvance(badgeText);
    if (!badgeText.isEmpty()) {
        painter.setFont(*badgeFont);
        painter.setPen(badgeInk);
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, badgeText);
    }
    const double nameWidth = row.right() - x - badgeWidth - (badgeText.isEmpty() ? 0 : (live ? 6 : 5)) - 2;
    painter.setFont(type.name);
    painter.setPen(SystemColors::current(SystemColor::label));
    const QString name = type.nameMetrics.elidedText(entry.layout.name, Qt::ElideMiddle, int(nameWidth));
    painter.drawText(QRectF(x, row.top(), std::max(nameWidth, 0.0), row.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
}

QPixmap LayoutTile::face(QSize size, const SuperSourceTileEntry &entry, qreal ratio) const
{
    const SuperSourceLayout &layout = entry.layout;
    const QString border = layout.border ? layout.border->wireDescription() : QString();
    const QString key = QStringLiteral("%1/%2x%3@%4/%5/%6/%7/%8/%9")
                            .arg(layout.id.toString(QUuid::WithoutBraces))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(int(entry.state) * 4 + int(entry.isLast) * 2 + int(layout.carriesLook()))
                            .arg(entry.shortcut.value_or(0))
                            .arg(SystemColors::current(SystemColor::label).rgba())
                            .arg(SystemColors::current(SystemColor::controlBackground).rgba())
                            .arg(SystemColors::current(SystemColor::accent).rgba()) +
        QLatin1Char('/') + SuperSourceReadings::signature(layout.boxes) + QLatin1Char('/') + border +
        QLatin1Char('/') + layout.name + QLatin1Char('/') + QString::number(fonts().name.pointSizeF());
    if (const QPixmap *cached = faces_.object(key))
        return *cached;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        paintTile(painter, QRectF(QPointF(0, 0), QSizeF(size)), entry);
    }
    faces_.insert(key, new QPixmap(pixmap));
    return pixmap;
}

QPixmap LayoutTile::chrome(QSize size, const QColor &border, double borderWidth, qreal ratio) const
{
    const QColor fill = VTColor::withAlpha(SystemColors::current(SystemColor::controlBackground), 0.55);
    const QString key = QStringLiteral("chrome/%1x%2@%3/%4/%5/%6")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(fill.rgba())
                            .arg(border.rgba())
                            .arg(borderWidth);
    if (const QPixmap *cached = thumbnails_.object(key))
        return *cached;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const double corner = radius(grid_);
        const QRectF rect(QPointF(0, 0), QSizeF(size));
        QPainterPath shape;
        shape.addRoundedRect(rect, corner, corner);
        painter.fillPath(shape, fill);
        const double half = borderWidth / 2;
        QPainterPath edge;
        edge.addRoundedRect(rect.adjusted(half, half, -half, -half), corner - half, corner - half);
        painter.strokePath(edge, QPen(border, borderWidth));
    }
    thumbnails_.insert(key, new QPixmap(pixmap));
    return pixmap;
}

QList<std::pair<QRectF, QString>> LayoutTile::glyphs(const QRectF &rect,
                                                     const SuperSourceTileEntry &entry) const
{
    QList<std::pair<QRectF, QString>> found;
    if (isLive(grid_))
        return found;
    const QRectF inner = rect.adjusted(padding(grid_), padding(grid_), -padding(grid_), -padding(grid_));
    const double top = inner.top() + int(inner.width() * 9 / 16) + 5;
    const double middle = (top + inner.bottom()) / 2;
    double x = inner.left();
    const auto add = [&](const QString &help) {
        found.append({QRectF(x, middle - 4, 8, 8), help});
        x += 8 + 5;
    };
    if (setsCameras(entry.layout))
        add(QStringLiteral("Also sets which camera is in each box"));
    if (entry.layout.carriesLook())
        add(QStringLiteral("Also sets the background and border"));
    return found;
}

bool LayoutTile::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                           const QModelIndex &index)
{
    const SuperSourceTileEntry &entry = grid_->tiles()->entry(index.row());
    if (event->type() == QEvent::ToolTip && entry.kind == SuperSourceTileEntry::Kind::tile) {
        for (const auto &[place, help] : glyphs(QRectF(option.rect).adjusted(1, 1, -1, -1), entry)) {
            if (place.adjusted(-3, -3, 3, 3).contains(event->pos())) {
                QToolTip::showText(event->globalPos(), help, view);
                return true;
            }
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

const LayoutTile::Fonts &LayoutTile::fonts() const
{
    // Made once per text scale: building fonts and their metrics for every tile of every frame
    // costs more than painting the tile.
    const QFont name = makeNameFont(grid_);
    if (!fonts_ || fonts_->name != name) {
        const QFont legend = makeLegendFont();
        const QFont shortcut = Font::scaled(9, QFont::Medium);
        fonts_.emplace(
            Fonts{name, QFontMetrics(name), legend, QFontMetrics(legend), shortcut, QFontMetrics(shortcut)});
    }
    return *fonts_;
}

QPixmap LayoutTile::thumbnail(const SuperSourceLayout &layout, QSize size, qreal ratio) const
{
    const QString border = layout.border ? layout.border->wireDescription() : QString();
    // The boxes are drawn in the appearance's hues.
    const DesignEnv env = DesignEnv::current();
    const QString key = QStringLiteral("%1/%2x%3@%4/%5/%6/%7")
                            .arg(layout.id.toString(QUuid::WithoutBraces))
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio)
                            .arg(int(env.scheme) * 2 + int(env.increasedContrast))
                            .arg(SuperSourceReadings::signature(layout.boxes), border);
    if (const QPixmap *cached = thumbnails_.object(key))
        return *cached;
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        SuperSourceStage::Drawing drawing;
        drawing.boxes = layout.boxes;
        drawing.detail = SuperSourceStage::Detail::thumbnail;
        drawing.border = layout.border;
        SuperSourceStage::paint(painter, QRectF(QPointF(0, 0), QSizeF(size)), drawing);
    }
    thumbnails_.insert(key, new QPixmap(pixmap));
    return pixmap;
}

QString LayoutTile::helpText(const SuperSourceLayout &layout, Standing state, bool enabled)
{
    if (!enabled)
        return QStringLiteral("Connect to recall this layout");
    switch (state) {
    case Standing::active:
        return QStringLiteral("The switcher is arranged as \u201C%1\u201D now").arg(layout.name);
    case Standing::edited:
        return QStringLiteral("\u201C%1\u201D was sent, and something has changed since").arg(layout.name);
    case Standing::idle:
        break;
    }
    return QStringLiteral("Recall ") + layout.name;
}

QString LayoutTile::boxes(int count)
{
    return count == 1 ? QStringLiteral("box") : QStringLiteral("boxes");
}

QString LayoutTile::accessibleName(const SuperSourceLayout &layout)
{
    const int count = layout.activeBoxCount();
    // One substitution pass: a name such as "50%2" must not take the count's place.
    return QStringLiteral("%1, %2 %3").arg(layout.name, QString::number(count), boxes(count));
}

QString LayoutTile::badge(Standing state, const std::optional<int> &shortcut)
{
    switch (state) {
    case Standing::active:
        return QStringLiteral("ON");
    case Standing::edited:
        return QStringLiteral("EDITED");
    case Standing::idle:
        break;
    }
    return shortcut ? QStringLiteral("Ctrl+Alt+%1").arg(*shortcut) : QString();
}

bool LayoutTile::setsCameras(const SuperSourceLayout &layout)
{
    return std::any_of(layout.boxes.cbegin(), layout.boxes.cend(),
                       [](const SuperSourceBox &box) { return box.enabled && box.source; });
}

QString LayoutTile::liveHelpText(const SuperSourceLayout &layout, bool enabled)
{
    return enabled ? QStringLiteral("Send ") + layout.name : QStringLiteral("Connect to send this");
}

#include "moc_LayoutTile.cpp"
