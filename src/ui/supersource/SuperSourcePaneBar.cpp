#include "ui/supersource/SuperSourcePaneBar.h"

#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTForeground.h"
#include "ui/design/VTSegment.h"
#include "ui/supersource/SuperSourceLayoutMenus.h"
#include "ui/supersource/SuperSourceSetPicker.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

SuperSourcePaneBar::SuperSourcePaneBar(SuperSourceWorkspace &workspace, SuperSourceLayoutMenus &menus,
                                       QWidget *parent)
    : QWidget(parent)
    , workspace_(workspace)
    , panes_(new VTSegment(tr("Pane"), VTSegment::titled({tr("Layouts"), tr("Box 1"), tr("Look")})))
    , count_(new QLabel)
    , import_(new QToolButton)
    , save_(new QToolButton)
    , searchRow_(new QWidget)
    , search_(new QLineEdit)
    , sets_(new QComboBox)
{
    setObjectName(QStringLiteral("superSourcePaneBar"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    panes_->setFont(Font::vtFootnote());
    connect(panes_, &VTSegment::picked, this,
            [this](int pane) { workspace_.setPane(SuperSourceWorkspace::Pane(pane)); });
    row->addWidget(panes_);
    row->addStretch(1);
    count_->setFont(Font::vtNumeric());
    vtForeground(count_, SystemColor::secondaryLabel);
    count_->setToolTip(tr("Layouts matching the search and set"));
    row->addWidget(count_);
    import_->setAutoRaise(true);
    import_->setText(tr("Import"));
    import_->setIcon(SymbolIcon::icon(QStringLiteral("square.and.arrow.down")));
    import_->setToolTip(tr("Import ATEM macro XML — a folder or individual files"));
    import_->setAccessibleName(tr("Import"));
    import_->setMenu(menus.importMenu());
    import_->setPopupMode(QToolButton::InstantPopup);
    row->addWidget(import_);
    save_->setAutoRaise(true);
    save_->setText(tr("Save as Layout"));
    save_->setIcon(SymbolIcon::icon(QStringLiteral("plus")));
    save_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    save_->setFont(Font::vtFootnote());
    connect(save_, &QToolButton::clicked, this, [this] { workspace_.captureCurrent(false); });
    row->addWidget(save_);
    column->addLayout(row);

    auto *second = new QHBoxLayout(searchRow_);
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(8);
    search_->setPlaceholderText(tr("Search"));
    search_->setAccessibleName(tr("Search"));
    search_->setClearButtonEnabled(true);
    search_->setMaximumWidth(190);
    connect(search_, &QLineEdit::textChanged, &workspace_, &SuperSourceWorkspace::setFilter);
    second->addWidget(search_, 1);
    sets_->setAccessibleName(tr("Set"));
    sets_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(sets_, &QComboBox::activated, this,
            [this](int row) { workspace_.setGroup(sets_->itemData(row).toString()); });
    second->addWidget(sets_);
    second->addStretch(1);
    column->addWidget(searchRow_);
    refresh();
}

QList<QAbstractButton *> SuperSourcePaneBar::segments() const
{
    return panes_->segments();
}

void SuperSourcePaneBar::refresh()
{
    const auto pane = workspace_.pane();
    panes_->setCurrent(int(pane));
    panes_->setTitle(1, tr("Box %1").arg(workspace_.selectedBox() + 1));
    const bool layouts = pane == SuperSourceWorkspace::Pane::layouts;
    const SuperSourceLayoutStore *store = workspace_.store();
    const qsizetype total = store ? store->layouts().size() : 0;
    const bool narrowed = !workspace_.filter().isEmpty() || !workspace_.group().isEmpty();
    count_->setVisible(layouts && narrowed);
    if (count_->isVisibleTo(this))
        count_->setText(QStringLiteral("%1/%2").arg(workspace_.visibleLayouts().size()).arg(total));
    import_->setVisible(layouts);
    import_->setToolButtonStyle(EnvScope::vtPhoneLayout(this) ? Qt::ToolButtonIconOnly
                                                              : Qt::ToolButtonTextBesideIcon);
    save_->setVisible(pane == SuperSourceWorkspace::Pane::box);
    save_->setEnabled(workspace_.hasReported());

    searchRow_->setVisible(layouts && total > 0);
    if (search_->text() != workspace_.filter()) {
        const QSignalBlocker quiet(search_);
        search_->setText(workspace_.filter());
    }
    const QStringList groups = store ? store->groups() : QStringList();
    sets_->setVisible(!groups.isEmpty());
    fillSetPicker(*sets_, tr("All sets"), groups);
    const int chosen = sets_->findData(workspace_.group());
    sets_->setCurrentIndex(chosen);
}

#include "moc_SuperSourcePaneBar.cpp"
