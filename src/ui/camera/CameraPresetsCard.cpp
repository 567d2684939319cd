#include "ui/camera/CameraPresetsCard.h"

#include "core/CameraPresetStore.h"
#include "drivers/camera/CameraController.h"
#include "ui/camera/CameraFacts.h"
#include "ui/camera/CameraMotion.h"
#include "ui/camera/CameraPresetDelegate.h"
#include "ui/camera/CameraPresetModel.h"
#include "ui/design/RowListAccessible.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

CameraPresetsCard::CameraPresetsCard(CameraMotion &motion, CameraPresetStore *store, QWidget *parent)
    : QListView(parent)
    , motion_(motion)
    , store_(store)
    , model_(new CameraPresetModel(this))
    , delegate_(new CameraPresetDelegate(this))
{
    setModel(model_);
    setItemDelegate(delegate_);
    setAccessibleName(tr("Presets"));
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    viewport()->setAutoFillBackground(false);
    setMouseTracking(true);
    connect(model_, &QAbstractItemModel::modelReset, this, &QWidget::updateGeometry);
    RowListAccessible::install(
        this, [this](const QModelIndex &index, const QRect &cell) { return access(index, cell); });
}

RowAccess CameraPresetsCard::access(const QModelIndex &index, const QRect &cell)
{
    const CameraPreset preset = model_->presets().value(index.row());
    const bool enabled = model_->flags(index) & Qt::ItemIsEnabled;
    const QRect menu = CameraPresetDelegate::menuRect(rowRect(cell));
    RowAccess offer;
    if (enabled)
        offer.press = [this, id = preset.id] { recall(id); };
    // The painted "…" is a menu button of its own for assistive technology.
    offer.controls = {{.key = QStringLiteral("more"),
                       .role = QAccessible::ButtonMenu,
                       .name = tr("More actions for preset ") + preset.name,
                       .rect = menu,
                       .enabled = enabled,
                       .press = [this, index = QPersistentModelIndex(index), at = menu.bottomLeft()] {
                           openMenu(index, at);
                       }}};
    return offer;
}

QRect CameraPresetsCard::rowRect(const QRect &cell)
{
    // The cell is wider and taller than the drawn row by the gap between columns.
    return cell.adjusted(0, 0, -CameraPresetDelegate::gap, -CameraPresetDelegate::gap);
}

std::optional<qint64> CameraPresetsCard::activeSlot(const CameraFacts &facts)
{
    const std::optional<QString> text = facts.value(QStringLiteral("camera.preset"));
    return text ? CameraFacts::decimal(*text) : std::nullopt;
}

void CameraPresetsCard::show(const CameraFacts &facts)
{
    const QList<CameraPreset> presets = store_
        ? store_->presets(facts.presetScope, facts.capabilities.presetCount)
        : CameraPreset::defaults(facts.capabilities.presetCount);
    model_->setPresets(presets, activeSlot(facts), facts.connected);
}

int CameraPresetsCard::columns(int width)
{
    // A little short of the width, so that the wrap never sees the cells overrun it.
    return std::max(1, (width - 2 + spacing) / (minimumColumn + spacing));
}

QSize CameraPresetsCard::cellSize(int width)
{
    // The last column's gap may run past the edge; the wrap needs the cells to fit.
    return {std::max(minimumColumn + spacing, (width - 2) / columns(width)),
            CameraPresetDelegate::rowHeight + spacing};
}

int CameraPresetsCard::heightForWidth(int width) const
{
    const int rows = (model_->rowCount() + columns(width) - 1) / columns(width);
    return rows * cellSize(width).height() + 2 * frameWidth();
}

QSize CameraPresetsCard::sizeHint() const
{
    const int width = minimumColumn + spacing + 2;
    return {width, heightForWidth(width)};
}

void CameraPresetsCard::layoutColumns()
{
    const QSize size = cellSize(contentsRect().width());
    if (gridSize() == size)
        return;
    delegate_->setCellSize(size);
    setGridSize(size);
}

void CameraPresetsCard::resizeEvent(QResizeEvent *event)
{
    QListView::resizeEvent(event);
    layoutColumns();
}

void CameraPresetsCard::recall(int preset)
{
    motion_.send([preset](CameraController &head) { head.recallPreset(preset); });
}

QMenu *CameraPresetsCard::menuFor(const CameraPreset &preset)
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setAccessibleName(tr("More actions for preset ") + preset.name);
    menu->addAction(tr("Recall"), this, [this, id = preset.id] { recall(id); });
    menu->addAction(tr("Store current position"), this, [this, id = preset.id] {
        motion_.send([id](CameraController &head) { head.storePreset(id); });
    });
    menu->addAction(tr("Rename…"), this, [this, preset] {
        if (onRename)
            onRename(preset);
    });
    return menu;
}

void CameraPresetsCard::openMenu(const QModelIndex &index, const QPoint &at)
{
    if (!index.isValid() || !(model_->flags(index) & Qt::ItemIsEnabled))
        return;
    menuFor(model_->presets().at(index.row()))->popup(viewport()->mapToGlobal(at));
}

void CameraPresetsCard::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !index.isValid() || !(model_->flags(index) & Qt::ItemIsEnabled))
        return;
    const QRect row = rowRect(visualRect(index));
    if (CameraPresetDelegate::menuRect(row).contains(event->position().toPoint()))
        openMenu(index, CameraPresetDelegate::menuRect(row).bottomLeft());
    else if (row.contains(event->position().toPoint()))
        recall(model_->presets().at(index.row()).id);
}

void CameraPresetsCard::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex index = currentIndex();
    if (index.isValid() && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        recall(model_->presets().at(index.row()).id);
        return;
    }
    if (index.isValid() && event->key() == Qt::Key_Menu) {
        openMenu(index, visualRect(index).center());
        return;
    }
    QListView::keyPressEvent(event);
}

#include "moc_CameraPresetsCard.cpp"
