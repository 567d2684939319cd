#include "ui/supersource/SuperSourceLibrary.h"

#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "drivers/switcher/supersource/SuperSourceTemplate.h"
#include "ui/design/EnvScope.h"
#include "ui/supersource/SuperSourceEmptyState.h"
#include "ui/supersource/SuperSourceLayoutMenus.h"
#include "ui/supersource/SuperSourcePaneStack.h"
#include "ui/supersource/SuperSourceTileGrid.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

SuperSourceLibrary::SuperSourceLibrary(SuperSourceWorkspace &workspace, SuperSourceLayoutMenus &menus,
                                       QWidget *parent)
    : QWidget(parent)
    , workspace_(workspace)
    , menus_(menus)
    , stack_(new SuperSourcePaneStack)
    , emptyLibrary_(new SuperSourceEmptyState(QStringLiteral("square.grid.2x2"), tr("No Layouts Yet")))
    , noMatches_(new SuperSourceEmptyState(QStringLiteral("magnifyingglass"), tr("No Matches")))
    , grid_(new SuperSourceTileGrid(SuperSourceTileGrid::Style::library))
{
    setObjectName(QStringLiteral("superSourceLibrary"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    emptyLibrary_->setDescription(
        tr("Import ATEM macro XML from ATEM Software Control or another layout tool, "
           "or arrange the boxes and press Capture."));
    QPushButton *import = emptyLibrary_->addAction(tr("Import Layouts…"));
    connect(import, &QPushButton::clicked, this,
            [this, import] { menus_.importMenu()->popup(import->mapToGlobal(QPoint(0, import->height()))); });
    grid_->setAccessibleName(tr("Layouts"));
    grid_->setMinimumHeight(160);
    stack_->addWidget(emptyLibrary_);
    stack_->addWidget(noMatches_);
    stack_->addWidget(grid_);

    connect(grid_, &SuperSourceTileGrid::fire, this,
            [this](int row) { workspace_.recall(grid_->tiles()->entry(row).layout); });
    connect(grid_, &SuperSourceTileGrid::menuRequested, this, [this](int row, const QPoint &at) {
        const SuperSourceTileEntry &entry = grid_->tiles()->entry(row);
        menus_.popup(entry.layout, entry.isTemplate, at);
    });
    for (int digit = 1; digit <= 9; ++digit) {
        auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key(Qt::Key_0 + digit)), this);
        connect(shortcut, &QShortcut::activated, this, [this, digit] { shortcutPressed(digit); });
        shortcuts_.append(shortcut);
    }
    auto *phone = new EnvWatcher(this, EnvKey::vtPhoneLayout);
    connect(phone, &EnvWatcher::changed, this,
            [this](const QVariant &value) { grid_->setCompact(value.toBool()); });
    grid_->setCompact(EnvScope::vtPhoneLayout(this));
}

QWidget *SuperSourceLibrary::shown() const
{
    return stack_->currentWidget();
}

void SuperSourceLibrary::refresh()
{
    const SuperSourceLayoutStore *store = workspace_.store();
    const bool ready = workspace_.ready();
    const auto &visible = workspace_.visibleLayouts();
    for (qsizetype i = 0; i < shortcuts_.size(); ++i)
        shortcuts_[i]->setEnabled(ready && i < visible.size());
    if (!store || store->layouts().isEmpty()) {
        stack_->setCurrentWidget(emptyLibrary_);
        return;
    }
    if (visible.isEmpty()) {
        noMatches_->setDescription(tr("No layout matches \u201C%1\u201D.").arg(workspace_.filter()));
        stack_->setCurrentWidget(noMatches_);
        return;
    }
    stack_->setCurrentWidget(grid_);
    if (builtGeneration_ != workspace_.libraryGeneration())
        rebuild();
    grid_->tiles()->updateStanding([this, ready](SuperSourceTileEntry &entry) {
        entry.enabled = ready;
        entry.state =
            entry.isTemplate ? SuperSourceWorkspace::Standing::idle : workspace_.tileState(entry.layout.id);
    });
}

void SuperSourceLibrary::rebuild()
{
    builtGeneration_ = workspace_.libraryGeneration();
    const bool sections = workspace_.filter().isEmpty() && workspace_.group().isEmpty();
    const bool ready = workspace_.ready();
    QList<SuperSourceTileEntry> entries;
    const auto header = [&](const QString &title) {
        SuperSourceTileEntry entry;
        entry.kind = SuperSourceTileEntry::Kind::header;
        entry.title = title;
        entries.append(entry);
    };
    if (sections) {
        header(tr("Templates"));
        for (const SuperSourceLayout &layout : SuperSourceTemplate::all()) {
            SuperSourceTileEntry entry;
            entry.layout = layout;
            entry.isTemplate = true;
            entry.enabled = ready;
            entries.append(entry);
        }
        header(tr("Saved Layouts"));
    }
    const auto &visible = workspace_.visibleLayouts();
    entries.reserve(entries.size() + visible.size());
    for (qsizetype position = 0; position < visible.size(); ++position) {
        SuperSourceTileEntry entry;
        entry.layout = visible[position];
        entry.state = workspace_.tileState(entry.layout.id);
        entry.enabled = ready;
        if (position < 9)
            entry.shortcut = int(position) + 1;
        entries.append(entry);
    }
    grid_->tiles()->setEntries(std::move(entries));
}

void SuperSourceLibrary::shortcutPressed(int digit)
{
    const auto &entries = grid_->tiles()->entries();
    for (qsizetype row = 0; row < entries.size(); ++row) {
        if (entries[row].shortcut == digit && !entries[row].isTemplate) {
            grid_->activate(int(row));
            return;
        }
    }
}

#include "moc_SuperSourceLibrary.cpp"
