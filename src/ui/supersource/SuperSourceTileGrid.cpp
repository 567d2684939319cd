/*
 * Shows layouts as a grid of equal tiles that fire on pointer down. The model keeps its entries
 * twice, in row order and by a stable key, and both copies have to change together because entry()
 * reads the keyed one. Mouse, keyboard and accessible presses all end in the fire signal, and a
 * latch per layout id stops the click that completes a press from firing a second time. Column
 * widths are worked out from the viewport on each resize, before the base class lays the items
 * out.
 */
#include "ui/supersource/SuperSourceTileGrid.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/supersource/LayoutTile.h"
#include "ui/supersource/SuperSourceTileAccessible.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSet>
#include <QVariantAnimation>

#include <algorithm>

namespace {

int minimumTileWidth(SuperSourceTileGrid::Style style, bool compact)
{
    if (style == SuperSourceTileGrid::Style::live)
        return 200;
    return compact ? 132 : 148;
}

// relayoutColumns counts this gap whole, between tiles and at both edges, while the view's spacing
// is set to half of it.
int tileGap(SuperSourceTileGrid::Style style)
{
    return style == SuperSourceTileGrid::Style::live ? 14 : 10;
}

} // namespace

// Takes one of two paths: when the cells are the same, only changed looks are announced; otherwise
// new keys are built and handed to the keyed base model.
void SuperSourceTileModel::setEntries(QList<SuperSourceTileEntry> entries)
{
    // A keystroke that keeps the same tiles (a search narrowed to the same matches) changes no
    // row: a reset would lay out every tile of the grid again.
    const bool sameRows = entries.size() == entries_.size() &&
        std::equal(entries.cbegin(), entries.cend(), entries_.cbegin(),
                   [](const SuperSourceTileEntry &a, const SuperSourceTileEntry &b) { return a.sameRow(b); });
    if (!sameRows) {
        QStringList keys;
        QHash<QString, int> seen;
        for (const SuperSourceTileEntry &entry : entries) {
            const QString name = entry.kind == SuperSourceTileEntry::Kind::header
                ? QString(QStringLiteral("header|") + entry.title)
                : QString(QStringLiteral("tile|") + entry.layout.id.toString() +
                          (entry.isTemplate ? QStringLiteral("|template") : QString()));
            // The trailing number keeps keys unique when a cell repeats: two headers titled
            // "Recent" become "header|Recent|0" and "header|Recent|1". It counts per name, so
            // inserting an unrelated cell leaves the other keys as they were.
            keys.append(name + QLatin1Char('|') + QString::number(seen[name]++));
            // New entries go in before setKeys and stale ones are removed after it, so entry()
            // finds a value for old and new keys alike while the rows change.
            byKey_.insert(keys.last(), entry);
        }
        entries_ = std::move(entries);
        setKeys(keys);
        const QSet<QString> kept(keys.cbegin(), keys.cend());
        for (auto it = byKey_.begin(); it != byKey_.end();)
            it = kept.contains(it.key()) ? std::next(it) : byKey_.erase(it);
        return;
    }
    for (qsizetype row = 0; row < entries_.size(); ++row) {
        // Has to be compared before the next line moves the new entry over the old one. As sameRow
        // already holds here, only the state, the last fired mark or the enabled flag can differ.
        const bool changed = !entries[row].sameLook(entries_[row]);
        entries_[row] = std::move(entries[row]);
        byKey_[keyAt(int(row))] = entries_[row];
        if (changed)
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}

bool SuperSourceTileModel::hasHeaders() const
{
    return std::any_of(entries_.cbegin(), entries_.cend(), [](const SuperSourceTileEntry &entry) {
        return entry.kind == SuperSourceTileEntry::Kind::header;
    });
}

// The callback gets the whole entry but must leave its kind, layout id and template flag alone:
// the row's key was built from them and is not rebuilt here.
void SuperSourceTileModel::updateStanding(const std::function<void(SuperSourceTileEntry &)> &update)
{
    for (qsizetype row = 0; row < entries_.size(); ++row) {
        SuperSourceTileEntry &entry = entries_[row];
        if (entry.kind != SuperSourceTileEntry::Kind::tile)
            continue;
        const SuperSourceTileEntry before = entry;
        update(entry);
        // entry() reads this copy, so it has to be current before dataChanged makes the view ask
        // again.
        byKey_[keyAt(int(row))] = entry;
        if (!entry.sameLook(before))
            Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}

QVariant SuperSourceTileModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const SuperSourceTileEntry &entry = this->entry(index.row());
    if (entry.kind == SuperSourceTileEntry::Kind::header)
        return role == Qt::DisplayRole ? QVariant(entry.title) : QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return entry.layout.name;
    case Qt::AccessibleTextRole:
        return LayoutTile::accessibleName(entry.layout);
    case Qt::ToolTipRole:
        return live_ ? LayoutTile::liveHelpText(entry.layout, entry.enabled)
                     : LayoutTile::helpText(entry.layout, entry.state, entry.enabled);
    default:
        return {};
    }
}

// A section's heading is read, not picked: the keyboard passes over it, as nothing would show it
// resting there.
Qt::ItemFlags SuperSourceTileModel::flags(const QModelIndex &index) const
{
    // Checks against entries_ because the next condition indexes that list directly.
    if (!index.isValid() || index.row() >= entries_.size() ||
        entries_[index.row()].kind == SuperSourceTileEntry::Kind::header)
        return Qt::NoItemFlags;
    return QAbstractListModel::flags(index);
}

SuperSourceTileGrid::SuperSourceTileGrid(Style style, QWidget *parent)
    : QListView(parent)
    , style_(style)
    , model_(new SuperSourceTileModel(style == Style::live, this))
    , pressAnimation_(new QVariantAnimation(this))
{
    // The static makes the factory install once per process, when the first grid is built, however
    // many grids follow.
    static const bool accessible = (QAccessible::installFactory(SuperSourceTileAccessible::factory), true);
    Q_UNUSED(accessible);
    setModel(model_);
    // The view does not take ownership of its delegate, so the grid is also made its parent.
    setItemDelegate(new LayoutTile(this));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setDragEnabled(false);
    setResizeMode(QListView::Adjust);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setSpacing(tileGap(style) / 2);
    // Tiles share one size; only a section header differs, so a grid without headers (a search
    // or a set) lays out without asking every tile for its size.
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { setUniformItemSizes(!model_->hasHeaders()); });
    // The current index alone marks the tile the keyboard acts on; nothing is ever selected.
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalScrollBar()->setSingleStep(24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    pressAnimation_->setDuration(90);
    pressAnimation_->setEasingCurve(QEasingCurve::OutCubic);
    pressAnimation_->setStartValue(1.0);
    pressAnimation_->setEndValue(0.97);
    connect(pressAnimation_, &QVariantAnimation::valueChanged, this, [this] {
        // Only the pressed tile is repainted for each animation step, with a margin of 4 pixels on
        // every side.
        if (pressedRow_ >= 0)
            viewport()->update(visualRect(model_->index(pressedRow_)).adjusted(-4, -4, 4, 4));
    });
}

void SuperSourceTileGrid::setCompact(bool compact)
{
    if (compact == compact_)
        return;
    compact_ = compact;
    relayoutColumns();
}

// One header fills a whole line: in a viewport 641 wide with a spacing of 5 it gets 641 - 10 - 1 =
// 630. The floor of 40 keeps the width positive in a very narrow viewport.
int SuperSourceTileGrid::headerWidth() const
{
    return std::max(viewport()->width() - 2 * spacing() - 1, 40);
}

double SuperSourceTileGrid::scaleOf(int row) const
{
    // After the animation has run, its value stays at 0.97 for as long as the button is held; the
    // tile returns to full size because release resets pressedRow_.
    if (row != pressedRow_ || AccessibilitySettings::shared().reduceMotion())
        return 1;
    const QVariant value = pressAnimation_->currentValue();
    return value.isValid() ? value.toDouble() : 1.0;
}

void SuperSourceTileGrid::relayoutColumns()
{
    // Adaptive columns: as many as fit at the minimum width, sharing the rest equally.
    const int minimum = minimumTileWidth(style_, compact_);
    // For a library grid that is not compact, with a viewport 641 wide: width is 640, columns are
    // (640 - 10) / (148 + 10) = 3, and each tile gets (640 - 4 * 10) / 3 = 200.
    const int space = tileGap(style_);
    const int width = std::max(viewport()->width() - 1, minimum + space);
    const int columns = std::max(1, (width - space) / (minimum + space));
    const int tile = (width - (columns + 1) * space) / columns;
    if (tile == tileWidth_)
        return;
    tileWidth_ = std::max(tile, 60);
    scheduleDelayedItemsLayout();
}

void SuperSourceTileGrid::resizeEvent(QResizeEvent *event)
{
    // Goes first so that the layout done by the base class already finds the new tile width.
    relayoutColumns();
    QListView::resizeEvent(event);
}

// Keyed by layout id rather than row, so a latch set by a press still belongs to the same layout
// if firing reorders the rows. It is created on first use.
std::shared_ptr<FireOnPress::Latch> SuperSourceTileGrid::latch(int row)
{
    const QUuid id = model_->entry(row).layout.id;
    auto &slot = latches_[id];
    if (!slot)
        slot = std::make_shared<FireOnPress::Latch>();
    return slot;
}

// The one gate for firing: rows out of range, headers and disabled tiles are all refused, so
// callers may pass -1.
bool SuperSourceTileGrid::fires(int row) const
{
    return row >= 0 && row < model_->rowCount() &&
        model_->entry(row).kind == SuperSourceTileEntry::Kind::tile && model_->entry(row).enabled;
}

QRect SuperSourceTileGrid::tileRect(int row) const
{
    return visualRect(model_->index(row));
}

void SuperSourceTileGrid::activate(int row)
{
    if (!fires(row))
        return;
    FireOnPress::activate(*latch(row), [this, row] { Q_EMIT fire(row); });
}

void SuperSourceTileGrid::mousePressEvent(QMouseEvent *event)
{
    const int row = indexAt(event->position().toPoint()).row();
    // A left press on a header, a disabled tile or empty space only takes the focus. Other buttons
    // do nothing here, and the base class is not called in either case.
    if (event->button() != Qt::LeftButton || !fires(row)) {
        if (event->button() == Qt::LeftButton)
            setFocus(Qt::MouseFocusReason);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // Moves the keyboard position to the pressed tile, so Return and the arrow keys carry on from
    // there.
    setCurrentIndex(model_->index(row));
    pressedRow_ = row;
    if (!AccessibilitySettings::shared().reduceMotion()) {
        pressAnimation_->setDirection(QAbstractAnimation::Forward);
        pressAnimation_->start();
    }
    FireOnPress::press(*latch(row), [this, row] { Q_EMIT fire(row); });
}

// Moves are not passed to the base class, so its drag handling never runs; a press that slides off
// its tile stays pending until the release.
void SuperSourceTileGrid::mouseMoveEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
}

void SuperSourceTileGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like the first.
    mousePressEvent(event);
}

void SuperSourceTileGrid::mouseReleaseEvent(QMouseEvent *event)
{
    // pressedRow_ is set only by a press that fired, so a release after any other press ends here.
    if (pressedRow_ < 0 || event->button() != Qt::LeftButton)
        return;
    const int row = pressedRow_;
    // Cleared before the repaint, so that scaleOf gives 1 for this row and the tile is drawn at
    // rest.
    pressedRow_ = -1;
    pressAnimation_->stop();
    viewport()->update(visualRect(model_->index(row)).adjusted(-4, -4, 4, 4));
    if (row >= model_->rowCount())
        return;
    const auto held = latch(row);
    FireOnPress::release(held);
    // A click completed on the tile runs the tile's action, which the latch swallows.
    if (indexAt(event->position().toPoint()).row() == row)
        activate(row);
}

void SuperSourceTileGrid::keyPressEvent(QKeyEvent *event)
{
    // With no current tile the row is -1, and the key goes to the base class, as do the arrow keys
    // and combinations with modifiers.
    const int row = currentIndex().row();
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        event->modifiers() == Qt::NoModifier && row >= 0) {
        activate(row);
        return;
    }
    QListView::keyPressEvent(event);
}

void SuperSourceTileGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // The enabled flag is not checked, unlike in fires(), so a disabled tile offers its menu too.
    const int row = indexAt(event->pos()).row();
    if (row < 0 || model_->entry(row).kind != SuperSourceTileEntry::Kind::tile)
        return;
    Q_EMIT menuRequested(row, event->globalPos());
}

#include "moc_SuperSourceTileGrid.cpp"
