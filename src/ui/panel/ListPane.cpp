#include "ui/panel/ListPane.h"

#include "control/RouterController.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/SymbolIcon.h"
#include "ui/panel/ListRowMotion.h"
#include "ui/panel/PaneHeader.h"
#include "ui/panel/PortListModel.h"
#include "ui/panel/PortListView.h"
#include "ui/panel/SelectableRowDelegate.h"

#include <QFrame>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QVBoxLayout>

ListPane::ListPane(RouterController &controller, PortKind side, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , side_(side)
    , header_(new PaneHeader(side == PortKind::source ? tr("Sources") : tr("Destinations"),
                             side == PortKind::source ? SystemColor::green : SystemColor::orange,
                             side == PortKind::destination, this))
    , model_(new PortListModel(controller, side, this))
    , list_(new PortListView(controller, *model_, this))
    , delegate_(new SelectableRowDelegate(*model_, this))
{
    setObjectName(side == PortKind::source ? QStringLiteral("sourcesPane")
                                           : QStringLiteral("destinationsPane"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    column->addWidget(header_);
    column->addSpacing(1); // the divider, painted at 50 %
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(10, 10, 10, 0);
    rows->addWidget(list_);
    column->addLayout(rows, 1);

    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setMouseTracking(true);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAutoFillBackground(false);
    list_->setAccessibleName(side == PortKind::source ? tr("Sources") : tr("Destinations"));
    list_->viewport()->installEventFilter(this);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QListView::customContextMenuRequested, this, [this](const QPoint &at) {
        const QModelIndex index = list_->indexAt(at);
        if (!index.isValid())
            return;
        QMenu *menu = contextMenu(index.row());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(list_->viewport()->mapToGlobal(at));
    });
    connect(&controller_, &RouterController::changed, this, &ListPane::refreshHeader);
    refreshHeader();
    followMotion();
}

void ListPane::followMotion()
{
    ListRowMotion &motion = delegate_->motion();
    // Rows in sight spring from the look they were drawn with; the rest simply change.
    connect(model_, &QAbstractItemModel::dataChanged, this, [this, &motion] {
        QHash<int, SelectableRow> shown;
        const auto [first, last] = shownRows();
        for (int row = first; row <= last; ++row)
            shown.insert(model_->ports().at(row).index, model_->row(row));
        motion.compare(shown);
    });
    connect(model_, &QAbstractItemModel::modelReset, this, [&motion] { motion.compare({}); });
    connect(&motion, &ListRowMotion::frame, this, [this](const QList<int> &keys) {
        const QSet<int> moved(keys.begin(), keys.end());
        const auto [first, last] = shownRows();
        for (int row = first; row <= last; ++row) {
            if (moved.contains(model_->ports().at(row).index))
                list_->update(model_->index(row));
        }
    });
}

std::pair<int, int> ListPane::shownRows() const
{
    const int count = model_->rowCount();
    if (count == 0)
        return {0, -1};
    const int x = list_->viewport()->width() / 2;
    const QModelIndex top = list_->indexAt(QPoint(x, 0));
    const QModelIndex bottom = list_->indexAt(QPoint(x, list_->viewport()->height() - 1));
    return {top.isValid() ? top.row() : 0, bottom.isValid() ? bottom.row() : count - 1};
}

void ListPane::refreshHeader()
{
    header_->setSubtitle(model_->subtitle());
    header_->setCount(model_->rowCount());
    if (side_ != PortKind::destination)
        return;
    RouterController &c = controller_;
    QList<PaneHeader::Action> actions;
    const PaneHeader::Action done{tr("Done"), QStringLiteral("checkmark"), [&c] { c.setMultiSelect(false); }};
    if (c.routingDirection() == RoutingDirection::sourceLed) {
        if (c.allDestinationsStaged())
            actions << PaneHeader::Action{tr("Deselect All"), QStringLiteral("square.dashed"),
                                          [&c] { c.clearPending(); }};
        else
            actions << PaneHeader::Action{tr("Select All"), QStringLiteral("checkmark.square.fill"),
                                          [&c] { c.selectAllDestinations(); }};
    } else if (!c.multiSelectMode()) {
        actions << PaneHeader::Action{tr("Multiple"), QStringLiteral("checklist"), [&c] {
                                          c.setTakeMode(TakeMode::confirm);
                                          if (!c.multiSelectMode())
                                              c.setMultiSelect(true);
                                      }};
    } else if (c.allGanged()) {
        actions << PaneHeader::Action{tr("Deselect All"), QStringLiteral("square.dashed"),
                                      [&c] { c.deselectAllInGang(); }}
                << done;
    } else {
        actions << PaneHeader::Action{tr("Select All"), QStringLiteral("checkmark.square.fill"),
                                      [&c] { c.selectAllInGang(); }}
                << done;
    }
    header_->setActions(actions);
}

QMenu *ListPane::contextMenu(int row)
{
    auto *menu = new QMenu(this);
    const int index = model_->ports().at(row).index;
    if (side_ == PortKind::source) {
        menu->addAction(SymbolIcon::icon(QStringLiteral("arrow.triangle.branch")), tr("Show Destinations…"),
                        this, [this, index] { Q_EMIT inspectSourceRequested(index); });
        menu->addSeparator();
        menu->addAction(SymbolIcon::icon(QStringLiteral("pencil")), tr("Rename Source…"), this,
                        [this, index] { model_->rename(index); });
        return menu;
    }
    menu->addAction(SymbolIcon::icon(QStringLiteral("pencil")), tr("Rename Destination…"), this,
                    [this, index] { model_->rename(index); });
    const RouterState &state = controller_.state();
    if (state.isLockedByOther(index))
        vtDestructiveAction(menu->addAction(
            SymbolIcon::icon(QStringLiteral("lock.trianglebadge.exclamationmark")),
            tr("Force Unlock — locked elsewhere"), this, [this, index] { Q_EMIT unlockRequested(index); }));
    else if (state.isLocked(index))
        menu->addAction(SymbolIcon::icon(QStringLiteral("lock.open")), tr("Unlock"), this,
                        [this, index] { Q_EMIT unlockRequested(index); });
    else
        menu->addAction(SymbolIcon::icon(QStringLiteral("lock")), tr("Lock"), this,
                        [this, index] { controller_.toggleLock(index); });
    return menu;
}

bool ListPane::eventFilter(QObject *watched, QEvent *event)
{
    // The view keeps double clicks to itself unless the press landed on the same item; rows
    // rename on any double click, so it is taken here.
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = list_->indexAt(mouse->position().toPoint());
        if (mouse->button() == Qt::LeftButton && index.isValid())
            delegate_->doubleClick(list_->visualRect(index), mouse->position(), index.row());
        return true;
    }
    if (watched == list_->viewport() && event->type() == QEvent::MouseMove) {
        const QModelIndex index = list_->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        delegate_->motion().setHovered(index.isValid() ? model_->ports().at(index.row()).index : -1);
    } else if (watched == list_->viewport() && event->type() == QEvent::Leave) {
        delegate_->motion().setHovered(-1);
    }
    return QWidget::eventFilter(watched, event);
}

void ListPane::paintEvent(QPaintEvent *)
{
    const DesignEnv env = DesignEnv::current();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(this->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(rect, 18, 18);
    painter.fillPath(shape, env.color(SystemColor::controlBackground));
    painter.setPen(QPen(env.color(SystemColor::separator, 0.45), 1));
    painter.drawPath(shape);
    const double y = header_->geometry().bottom() + 1.5;
    painter.setPen(QPen(env.color(SystemColor::separator, 0.5), 1));
    painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
}

#include "moc_ListPane.cpp"
