#include "ui/presets/PanelManagerSheet.h"

#include "control/RouterController.h"
#include "groups/PanelStore.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/design/ViewServices.h"
#include "ui/presets/EmptyListState.h"
#include "ui/presets/PresetPrompts.h"
#include "ui/presets/PresetText.h"

#include <QDialogButtonBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int idRole = Qt::UserRole + 1;
constexpr int detailRole = Qt::UserRole + 2;
constexpr int activeRole = Qt::UserRole + 3;

// A panel's row: its symbol, name, "s in × d out" and the "Active" capsule.
class PanelRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), 44};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect r = option.rect;
        if (option.state & QStyle::State_Selected)
            painter->fillRect(r, VTColor::withAlpha(SystemColors::current(SystemColor::accent), 0.10));
        if (FocusRing::shows(option))
            FocusRing::paint(*painter, QRectF(r).adjusted(1, 1, -1, -1), 6, DesignEnv::current());
        const QColor accent = SystemColors::current(SystemColor::accent);
        SymbolIcon::paint(*painter, QRectF(r.left() + 10, r.center().y() - 9, 18, 18),
                          QStringLiteral("rectangle.grid.1x2"), accent);
        QFont name = Font::vtBody();
        painter->setFont(name);
        painter->setPen(SystemColors::current(SystemColor::label));
        const QRect text(r.left() + 38, r.top() + 4, r.width() - 120, 20);
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(name).elidedText(index.data().toString(), Qt::ElideRight, text.width()));
        painter->setFont(Font::vtFootnote());
        painter->setPen(SystemColors::current(SystemColor::secondaryLabel));
        painter->drawText(text.translated(0, 18), Qt::AlignLeft | Qt::AlignVCenter,
                          index.data(detailRole).toString());
        if (index.data(activeRole).toBool()) {
            QFont small = Font::vtFootnote();
            small.setWeight(QFont::DemiBold);
            const int width = QFontMetrics(small).horizontalAdvance(QStringLiteral("Active")) + 16;
            const QRectF badge(r.right() - 10 - width, r.center().y() - 9, width, 18);
            QPainterPath capsule;
            capsule.addRoundedRect(badge, 9, 9);
            painter->fillPath(capsule, VTColor::withAlpha(accent, 0.15));
            painter->setFont(small);
            painter->setPen(accent);
            painter->drawText(badge, Qt::AlignCenter, QStringLiteral("Active"));
        }
        painter->restore();
    }
};

// Rows dragged within the list are handed to the sheet instead of moved by the list itself, so
// the order stays the controller's.
class PanelList : public QListWidget {
public:
    explicit PanelList(PanelManagerSheet *sheet)
        : QListWidget(sheet)
        , sheet_(sheet)
    {
        setDragDropMode(QAbstractItemView::InternalMove);
        setDefaultDropAction(Qt::MoveAction);
    }

protected:
    void dropEvent(QDropEvent *event) override
    {
        QList<int> rows;
        for (const QModelIndex &index : selectionModel()->selectedRows())
            rows.append(index.row());
        const QModelIndex target = indexAt(event->position().toPoint());
        int offset = count();
        if (target.isValid()) {
            offset = target.row();
            if (dropIndicatorPosition() == QAbstractItemView::BelowItem)
                offset += 1;
        }
        event->setDropAction(Qt::IgnoreAction);
        event->accept();
        sheet_->dropped(rows, offset);
    }

private:
    PanelManagerSheet *sheet_;
};

} // namespace

PanelManagerSheet::PanelManagerSheet(RouterController &controller, QWidget *window)
    : QDialog(window)
    , controller_(controller)
    , prompts_(new SheetPresenter(this))
    , editor_(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("panelManagerSheet"));
    setWindowTitle(tr("Virtual Panels"));
    setFixedSize(480, 520);
    auto *rows = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(tr("Virtual Panels"), this);
    title->setFont(Font::vtTitle());
    auto *add = new QPushButton(SymbolIcon::icon(QStringLiteral("plus")), tr("New Panel"), this);
    add->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &PanelManagerSheet::newPanel);
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(add);
    rows->addLayout(top);

    list_ = new PanelList(this);
    list_->setObjectName(QStringLiteral("panelList"));
    list_->setAccessibleName(tr("Virtual Panels"));
    list_->setItemDelegate(new PanelRowDelegate(list_));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->installEventFilter(this);
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QUuid id = item->data(idRole).toUuid();
        for (const SubPanel &panel : controller_.panels()) {
            if (panel.id == id)
                edit(panel);
        }
    });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        QListWidgetItem *item = list_->itemAt(at);
        if (!item)
            return;
        const int row = list_->row(item);
        if (row < 0 || row >= controller_.panels().size())
            return;
        auto *menu = new QMenu(list_);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillRowMenu(*menu, controller_.panels()[row]);
        menu->popup(list_->viewport()->mapToGlobal(at));
    });
    if (PanelStore *store = controller_.panelStore())
        rows->addWidget(StoreSaveNotice::following(*store, this));
    rows->addWidget(list_, 1);

    newSection_ =
        new QPushButton(SymbolIcon::icon(QStringLiteral("plus.circle.fill")), tr("New Panel…"), this);
    static_cast<QPushButton *>(newSection_)->setAutoDefault(false);
    connect(static_cast<QPushButton *>(newSection_), &QPushButton::clicked, this,
            &PanelManagerSheet::newPanel);
    rows->addWidget(newSection_, 0, Qt::AlignLeft);

    emptyState_ = new EmptyListState(list_, tr("No Panels"),
                                     tr("A virtual panel shows only the sources and destinations you choose "
                                        "— like a locked-down hardware panel for one operator."),
                                     tr("New Virtual Panel"), [this] { newPanel(); });
    emptyState_->button()->setObjectName(QStringLiteral("emptyNewButton"));

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    rows->addWidget(buttons);

    connect(prompts_, &SheetPresenter::cleared, this, [this] { deleting_.reset(); });
    connect(&controller_, &RouterController::changed, this, &PanelManagerSheet::refresh);
    refresh();
}

QString PanelManagerSheet::deleteMessage(int presets)
{
    if (presets > 0)
        return QStringLiteral("Routing is not affected. Also deletes ") +
            RouterController::plural(presets, QStringLiteral("preset")) +
            QStringLiteral(" saved for this panel — they cannot be recovered.");
    return QStringLiteral("Routing is not affected — only this saved panel layout is removed.");
}

void PanelManagerSheet::refresh()
{
    const QList<SubPanel> &panels = controller_.panels();
    // Each panel keeps its item while it is saved, so the chosen row and the scroll stay where
    // they are when a panel comes, goes or changes.
    QSet<QUuid> wanted;
    for (const SubPanel &panel : panels)
        wanted.insert(panel.id);
    for (int row = list_->count() - 1; row >= 0; --row)
        if (!wanted.contains(list_->item(row)->data(idRole).toUuid()))
            delete list_->takeItem(row);
    for (qsizetype i = 0; i < panels.size(); ++i) {
        int at = int(i);
        while (at < list_->count() && list_->item(at)->data(idRole).toUuid() != panels[i].id)
            ++at;
        if (at == list_->count()) {
            auto *made = new QListWidgetItem;
            made->setData(idRole, panels[i].id);
            list_->insertItem(int(i), made);
        } else if (at != i) {
            const int current = list_->currentRow();
            QListWidgetItem *moved = list_->takeItem(at);
            list_->insertItem(int(i), moved);
            if (current == at)
                list_->setCurrentItem(moved);
        }
    }
    for (qsizetype i = 0; i < panels.size(); ++i) {
        QListWidgetItem *item = list_->item(int(i));
        const SubPanel &panel = panels[i];
        item->setText(panel.name);
        item->setData(idRole, panel.id);
        item->setData(detailRole,
                      QStringLiteral("%1 in × %2 out")
                          .arg(panel.sourceIndices.size())
                          .arg(panel.destinationIndices.size()));
        const bool active = controller_.activePanelID() == panel.id;
        item->setData(activeRole, active);
        item->setData(Qt::AccessibleTextRole, active ? panel.name + tr(", active") : panel.name);
    }
    emptyState_->setVisible(panels.isEmpty());
    newSection_->setVisible(!panels.isEmpty());
}

void PanelManagerSheet::newPanel()
{
    edit(controller_.newPanelDraft());
}

void PanelManagerSheet::edit(const SubPanel &panel)
{
    const auto &make = ViewServices::shared().panelEditor;
    if (!make)
        return;
    const QList<SubPanel> &panels = controller_.panels();
    const bool isNew = std::none_of(panels.cbegin(), panels.cend(),
                                    [&](const SubPanel &saved) { return saved.id == panel.id; });
    editor_->present(
        QStringLiteral("editor:") + panel.id.toString(),
        [this, make, panel, isNew](QWidget *window) { return make(controller_, panel, isNew, window); });
}

void PanelManagerSheet::askDelete(const SubPanel &panel)
{
    deleting_ = panel;
    const QString message = deleteMessage(controller_.salvoCount(panel));
    prompts_->present(
        QStringLiteral("delete:") + panel.id.toString(), [this, panel, message](QWidget *window) {
            return PresetPrompts::destructive(
                QStringLiteral("Delete ") + PresetText::quoted(panel.name) + QStringLiteral("?"), message,
                tr("Delete"),
                [this] {
                    if (deleting_)
                        controller_.deletePanel(*deleting_);
                },
                window);
        });
}

void PanelManagerSheet::move(const SubPanel &panel, bool up)
{
    const QList<SubPanel> &panels = controller_.panels();
    for (qsizetype i = 0; i < panels.size(); ++i) {
        if (panels[i].id == panel.id) {
            controller_.movePanels({int(i)}, moveTarget(int(i), up));
            return;
        }
    }
}

void PanelManagerSheet::deleteRequested(const QList<int> &rows)
{
    if (rows.isEmpty())
        return;
    const int first = *std::min_element(rows.cbegin(), rows.cend());
    if (first >= 0 && first < controller_.panels().size())
        askDelete(controller_.panels()[first]);
}

void PanelManagerSheet::dropped(const QList<int> &rows, int toOffset)
{
    if (rows.isEmpty())
        return;
    controller_.movePanels(QSet<int>(rows.cbegin(), rows.cend()), toOffset);
}

void PanelManagerSheet::fillRowMenu(QMenu &menu, const SubPanel &panel)
{
    const QList<SubPanel> &panels = controller_.panels();
    qsizetype at = -1;
    for (qsizetype i = 0; i < panels.size(); ++i) {
        if (panels[i].id == panel.id)
            at = i;
    }
    menu.addAction(SymbolIcon::icon(QStringLiteral("pencil")), tr("Edit…"), this,
                   [this, panel] { edit(panel); });
    menu.addAction(SymbolIcon::icon(QStringLiteral("plus.square.on.square")), tr("Duplicate"), this,
                   [this, panel] { controller_.duplicatePanel(panel); });
    if (at > 0)
        menu.addAction(SymbolIcon::icon(QStringLiteral("arrow.up")), tr("Move Up"), this,
                       [this, panel] { move(panel, true); });
    if (at >= 0 && at < panels.size() - 1)
        menu.addAction(SymbolIcon::icon(QStringLiteral("arrow.down")), tr("Move Down"), this,
                       [this, panel] { move(panel, false); });
    menu.addSeparator();
    vtDestructiveAction(menu.addAction(SymbolIcon::icon(QStringLiteral("trash")), tr("Delete…"), this,
                                       [this, panel] { askDelete(panel); }));
}

bool PanelManagerSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
            QList<int> rows;
            for (const QModelIndex &index : list_->selectionModel()->selectedRows())
                rows.append(index.row());
            if (rows.isEmpty() && list_->currentRow() >= 0)
                rows.append(list_->currentRow());
            deleteRequested(rows);
            return true;
        }
        if (key == Qt::Key_Space && list_->currentItem()) {
            Q_EMIT list_->itemClicked(list_->currentItem());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

#include "moc_PanelManagerSheet.cpp"
