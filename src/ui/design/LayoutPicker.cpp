/*
 * Draws layout choices as small grids of cells and lets the operator pick one from a row of tiles.
 * LayoutGlyph::paint() draws the grid both for the plain glyph widget and for the LayoutOption
 * tiles, which add fill, edge, title, hover and focus ring. MultiViewLayoutPicker keeps its tiles
 * by title in a KeyedWidgets, so a tile outlives a change of options that still has its title. A
 * click only calls onSelect_; the tiles change their chosen look when setSelection() or
 * setOptions() is called.
 */
#include "ui/design/LayoutPicker.h"

#include "core/MultiViewConfig.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

namespace {

double gapFor(int columns)
{
    if (columns < 2)
        return 0;
    return columns <= 3 ? 2 : 1.5;
}

} // namespace

LayoutGlyph::LayoutGlyph(int columns, bool active, const QSizeF &size, QWidget *parent)
    : QWidget(parent)
    , columns_(columns)
    , active_(active)
    , size_(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

double LayoutGlyph::cornerRadius(int columns)
{
    if (columns < 2)
        return 3;
    return columns <= 3 ? 2 : 1;
}

QList<QRectF> LayoutGlyph::cells(int columns, const QSizeF &size)
{
    // Past the layout limit a picture has no room for its cells; it is drawn at the limit.
    const int n = std::clamp(columns, 1, MultiViewConfig::layoutSideLimit);
    const double gap = gapFor(columns);
    // The n cells of a side share what the n - 1 gaps leave: at 38 by 27 with 2 columns the gap is
    // 2, each cell is 18 by 12.5 and the second column starts at 20.
    const double width = (size.width() - (n - 1) * gap) / n;
    const double height = (size.height() - (n - 1) * gap) / n;
    QList<QRectF> result;
    result.reserve(qsizetype{n} * n);
    for (int row = 0; row < n; ++row)
        for (int column = 0; column < n; ++column)
            result.append(QRectF(column * (width + gap), row * (height + gap), width, height));
    return result;
}

void LayoutGlyph::paint(QPainter &painter, const QRectF &rect, int columns, double active)
{
    const DesignEnv env = DesignEnv::current();
    const double radius = cornerRadius(columns);
    // The caller goes on drawing with the same painter, so opacity, pen and brush are put back at
    // the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QColor accent = env.color(SystemColor::accent);
    // A share between 0 and 1 blends the two looks: at 0.25 the grey cell is drawn at 0.75 opacity
    // and the accent one over it at 0.25. At either end only one of them is drawn.
    const double accentShare = std::clamp(active, 0.0, 1.0);
    for (const QRectF &cell : cells(columns, rect.size())) {
        const QRectF placed = cell.translated(rect.topLeft());
        if (accentShare < 1) {
            painter.setOpacity(1 - accentShare);
            painter.setBrush(env.color(SystemColor::secondaryLabel, 0.5));
            painter.drawRoundedRect(placed, radius, radius);
        }
        if (accentShare > 0) {
            // The accent colour's standard gradient: a touch lighter at the top.
            QLinearGradient gradient(placed.topLeft(), placed.bottomLeft());
            gradient.setColorAt(0, accent.lighter(112));
            gradient.setColorAt(1, accent);
            painter.setOpacity(accentShare);
            painter.setBrush(gradient);
            painter.drawRoundedRect(placed, radius, radius);
        }
    }
    painter.restore();
}

void LayoutGlyph::setActive(bool active)
{
    active_ = active;
    update();
}

QSize LayoutGlyph::sizeHint() const
{
    return size_.toSize();
}

void LayoutGlyph::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF box((width() - size_.width()) / 2, (height() - size_.height()) / 2, size_.width(),
                     size_.height());
    paint(painter, box, columns_, active_);
}

// The chosen state lives in selected_, not in the button's checked state. glyphActive_ starts at
// its end value, so a tile made selected does not ease in.
LayoutOption::LayoutOption(const QString &title, int columns, bool isSelected, std::function<void()> action,
                           QWidget *parent)
    : QAbstractButton(parent)
    , title_(title)
    , columns_(columns)
    , selected_(isSelected)
    , hoverEase_(new QVariantAnimation(this))
    , glyphActive_(isSelected ? 1 : 0)
    , glyphEase_(new QVariantAnimation(this))
{
    glyphEase_->setDuration(150);
    glyphEase_->setEasingCurve(QEasingCurve::OutCubic);
    connect(glyphEase_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        glyphActive_ = value.toDouble();
        update();
    });
    hoverEase_->setDuration(120);
    hoverEase_->setEasingCurve(QEasingCurve::OutCubic);
    connect(hoverEase_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        fill_ = value.toDouble();
        update();
    });
    setFixedSize(sizeHint());
    setAccessibleName(title + QStringLiteral(" layout"));
    setCheckable(false);
    setAttribute(Qt::WA_Hover);
    if (isSelected)
        setAccessibleDescription(QStringLiteral("selected"));
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize LayoutOption::sizeHint() const
{
    return {62 + 2 * ringRoom, 62 + 2 * ringRoom};
}

void LayoutOption::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    // The tile leaves room around it for the ring: a chosen tile's accent edge would hide a ring
    // drawn on it.
    const QRectF tile = QRectF(rect()).adjusted(ringRoom, ringRoom, -ringRoom, -ringRoom);
    QPainterPath shape;
    shape.addRoundedRect(tile, 10, 10);
    painter.fillPath(shape,
                     selected_ ? env.color(SystemColor::accent, 0.15)
                               : env.color(SystemColor::quaternaryLabel, fill_));
    // A pen is centred on its path, so half the line width comes off each side and off the radius:
    // the 2-pixel edge runs 1 inside the tile at radius 9, and its outer side meets the fill's
    // radius of 10.
    const double line = selected_ ? 2 : 1;
    painter.setPen(
        QPen(selected_ ? env.color(SystemColor::accent) : env.color(SystemColor::separator, 0.7), line));
    painter.drawRoundedRect(tile.adjusted(line / 2, line / 2, -line / 2, -line / 2), 10 - line / 2,
                            10 - line / 2);

    QFont font = Font::scaled(11, selected_ ? QFont::DemiBold : QFont::Normal);
    const QFontMetricsF metrics(font);
    // Picture, gap and text line are centred as one block: with text 14 high the block is 48,
    // starts 7 below the top of the 62-pixel tile, and the title starts 34 below the picture's
    // top.
    const double contentHeight = 27 + 7 + metrics.height();
    const double top = tile.top() + (tile.height() - contentHeight) / 2;
    LayoutGlyph::paint(painter, QRectF(tile.left() + (tile.width() - 38) / 2, top, 38, 27), columns_,
                       glyphActive_);
    painter.setFont(font);
    painter.setPen(env.color(selected_ ? SystemColor::label : SystemColor::secondaryLabel));
    painter.drawText(QRectF(tile.left() + 2, top + 34, tile.width() - 4, metrics.height()), Qt::AlignCenter,
                     metrics.elidedText(title_, Qt::ElideRight, tile.width() - 4));
    // The ring follows the widget's outer edge, ringRoom away from the tile; the radius grows by
    // as much, so both corners curve around the same centre.
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 10 + ringRoom, env);
}

void LayoutOption::enterEvent(QEnterEvent *event)
{
    hover(true);
    QAbstractButton::enterEvent(event);
}

void LayoutOption::leaveEvent(QEvent *event)
{
    hover(false);
    QAbstractButton::leaveEvent(event);
}

// Under the pointer the grey fill deepens by 1.4 times, easing out over 0.12 s; at once when motion
// is reduced.
void LayoutOption::hover(bool on)
{
    hovering_ = on;
    // The fill shows only on an unselected tile but is kept up on a selected one too, so the grey
    // is right once the choice moves on.
    const double target = on ? 0.35 * 1.4 : 0.35;
    hoverEase_->stop();
    if (AccessibilitySettings::shared().reduceMotion()) {
        fill_ = target;
        update();
        return;
    }
    // Starting from the present fill, not the resting one, keeps the grey from jumping when the
    // pointer leaves halfway through.
    hoverEase_->setStartValue(fill_);
    hoverEase_->setEndValue(target);
    hoverEase_->start();
}

void LayoutOption::setSelected(bool selected)
{
    if (selected == selected_)
        return;
    selected_ = selected;
    setAccessibleDescription(selected ? QStringLiteral("selected") : QString());
    const double target = selected ? 1 : 0;
    // A running ease would go on writing glyphActive_ over the value set here.
    glyphEase_->stop();
    if (AccessibilitySettings::shared().reduceMotion()) {
        glyphActive_ = target;
    } else {
        glyphEase_->setStartValue(glyphActive_);
        glyphEase_->setEndValue(target);
        glyphEase_->start();
    }
    // Only the picture eases; the fill, the edge and the title's weight follow selected_ at this
    // repaint.
    update();
}

void MultiViewLayoutPicker::setSelection(const QString &selection)
{
    // A selection that matches no title leaves every tile unselected. onSelect_ is not called from
    // here, so setting the selection inside that callback does not loop.
    for (LayoutOption *tile : tiles())
        tile->setSelected(tile->title() == selection);
}

MultiViewLayoutPicker::MultiViewLayoutPicker(const QList<Option> &options, const QString &selection,
                                             std::function<void(const QString &)> onSelect, QWidget *parent)
    : QWidget(parent)
    , onSelect_(std::move(onSelect))
    , tiles_([this](const QString &title) {
        // Runs inside setKeys(), so columns_ and selection_ must be filled before it. A title
        // without an entry gets one column.
        auto *tile = new LayoutOption(
            title, columns_.value(title, 1), title == selection_,
            [this, title] {
                if (onSelect_)
                    onSelect_(title);
            },
            this);
        return KeyedWidgets::Item{tile, {}};
    })
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    // The stretch stays behind the tiles, which placeIn() inserts from index 0, and holds them
    // together at the leading side.
    row->addStretch(1);
    setOptions(options, selection);
}

QList<LayoutOption *> MultiViewLayoutPicker::tiles() const
{
    QList<LayoutOption *> all;
    for (QWidget *tile : tiles_.widgets())
        all.append(static_cast<LayoutOption *>(tile));
    return all;
}

void MultiViewLayoutPicker::setOptions(const QList<Option> &options, const QString &selection)
{
    selection_ = selection;
    QStringList titles;
    for (const Option &option : options) {
        titles.append(option.title);
        columns_.insert(option.title, option.columns);
    }
    if (tiles_.setKeys(titles)) {
        tiles_.placeIn(layout());
        // Taking a widget out of a layout drops its item and the alignment with it, so the
        // alignment is set again after each placing.
        for (QWidget *tile : tiles_.widgets())
            static_cast<QBoxLayout *>(layout())->setAlignment(tile, Qt::AlignVCenter);
    }
    // Tiles just made already have the right state and return early; the kept ones ease to theirs.
    setSelection(selection);
}

#include "moc_LayoutPicker.cpp"
