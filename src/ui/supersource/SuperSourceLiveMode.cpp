#include "ui/supersource/SuperSourceLiveMode.h"

#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/supersource/SuperSourceEmptyState.h"
#include "ui/supersource/SuperSourceSetPicker.h"
#include "ui/supersource/SuperSourceTileGrid.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

SuperSourceLiveMode::SuperSourceLiveMode(SuperSourceWorkspace &workspace, QWidget *parent)
    : QWidget(parent)
    , workspace_(workspace)
    , header_(new QWidget)
    , divider_(new QFrame)
    , sets_(new QComboBox)
    , notConnected_(new QLabel)
    , body_(new QStackedWidget)
    , empty_(new SuperSourceEmptyState(QStringLiteral("square.grid.2x2"), tr("No Layouts")))
    , grid_(new SuperSourceTileGrid(SuperSourceTileGrid::Style::live))
{
    setObjectName(QStringLiteral("superSourceLiveMode"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout(header_);
    row->setContentsMargins(16, 8, 16, 8);
    row->setSpacing(8);
    auto *legend = new QLabel(tr("SET"));
    vtLegendStyle(legend);
    row->addWidget(legend);
    sets_->setAccessibleName(tr("Set"));
    sets_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(sets_, &QComboBox::activated, this,
            [this](int index) { workspace_.setLiveGroup(sets_->itemData(index).toString()); });
    row->addWidget(sets_);
    row->addStretch(1);
    notConnected_->setText(tr("Not connected"));
    notConnected_->setFont(Font::vtFootnote());
    vtForeground(notConnected_, SystemColor::secondaryLabel);
    auto *bolt = new QLabel;
    vtSymbolPixmap(bolt, QStringLiteral("bolt.slash"), 12, SystemColor::secondaryLabel);
    auto *offline = new QWidget;
    auto *offlineRow = new QHBoxLayout(offline);
    offlineRow->setContentsMargins(0, 0, 0, 0);
    offlineRow->setSpacing(4);
    offlineRow->addWidget(bolt);
    offlineRow->addWidget(notConnected_);
    row->addWidget(offline);
    column->addWidget(header_);
    divider_->setFrameShape(QFrame::HLine);
    divider_->setForegroundRole(QPalette::Mid);
    column->addWidget(divider_);
    empty_->setDescription(tr("Save a layout in Edit mode first."));
    grid_->setAccessibleName(tr("Live layouts"));
    grid_->setContentsMargins(16, 16, 16, 16);
    body_->addWidget(empty_);
    body_->addWidget(grid_);
    column->addWidget(body_, 1);
    connect(grid_, &SuperSourceTileGrid::fire, this, [this](int row) {
        const SuperSourceLayout layout = grid_->tiles()->entry(row).layout;
        workspace_.recall(layout);
        fired_ = layout.id;
        refresh();
    });
    refresh();
}

QList<SuperSourceLayout> SuperSourceLiveMode::visibleLayouts() const
{
    QList<SuperSourceLayout> kept;
    const QString group = workspace_.liveGroup();
    if (const SuperSourceLayoutStore *store = workspace_.store()) {
        for (const SuperSourceLayout &layout : store->layouts()) {
            if (group.isEmpty() || layout.group == group)
                kept.append(layout);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const SuperSourceLayout &a, const SuperSourceLayout &b) {
        return a.sortIndex < b.sortIndex;
    });
    return kept;
}

void SuperSourceLiveMode::refresh()
{
    const SuperSourceLayoutStore *store = workspace_.store();
    const QStringList groups = store ? store->groups() : QStringList();
    const bool enabled = workspace_.ready();
    header_->setVisible(!groups.isEmpty());
    divider_->setVisible(!groups.isEmpty());
    notConnected_->parentWidget()->setVisible(!enabled);
    fillSetPicker(*sets_, tr("All"), groups);
    {
        const QSignalBlocker quiet(sets_);
        sets_->setCurrentIndex(sets_->findData(workspace_.liveGroup()));
    }
    const QList<SuperSourceLayout> layouts = visibleLayouts();
    if (layouts.isEmpty()) {
        body_->setCurrentWidget(empty_);
        return;
    }
    body_->setCurrentWidget(grid_);
    rebuild(layouts);
    grid_->tiles()->updateStanding([this, enabled](SuperSourceTileEntry &entry) {
        entry.enabled = enabled;
        entry.isLast = fired_ == entry.layout.id;
    });
}

void SuperSourceLiveMode::rebuild(const QList<SuperSourceLayout> &layouts)
{
    const auto &current = grid_->tiles()->entries();
    bool same = current.size() == layouts.size();
    for (qsizetype i = 0; same && i < layouts.size(); ++i)
        same = current[i].layout == layouts[i];
    if (same)
        return;
    QList<SuperSourceTileEntry> entries;
    entries.reserve(layouts.size());
    for (const SuperSourceLayout &layout : layouts) {
        SuperSourceTileEntry entry;
        entry.layout = layout;
        entry.enabled = workspace_.ready();
        entry.isLast = fired_ == layout.id;
        entries.append(entry);
    }
    grid_->tiles()->setEntries(std::move(entries));
}

#include "moc_SuperSourceLiveMode.cpp"
