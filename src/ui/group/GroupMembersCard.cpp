/*
 * Shows a group's members as a scrolling list of rows with a button for adding more. refresh() is
 * the full pass: it compares the view's members with the rows held by id, drops and creates rows,
 * puts them in order and updates each one. refreshRows() and refreshAnswers() are lighter passes
 * that touch only rows already made, so a new member appears only after refresh(). The viewport's
 * width goes to the view through an event filter, and the view in turn decides whether the rows
 * stack.
 */
#include "ui/group/GroupMembersCard.h"

#include "groups/DeviceGroupStore.h"
#include "groups/RackOrder.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/group/DeviceGroupView.h"
#include "ui/group/GroupMemberRow.h"

#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

GroupMembersCard::GroupMembersCard(DeviceGroupView &view, QWidget *parent)
    : QWidget(parent)
    , view_(view)
{
    title_ = new CardLabel(view_.membersTitle(), QStringLiteral("list.bullet"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    empty_ = new QLabel(QStringLiteral("None of this group's devices are on this computer."), body);
    empty_->setFont(Font::vtBodyEmphasis());
    empty_->setContentsMargins(0, 6, 0, 6);
    empty_->setWordWrap(true);
    column->addWidget(empty_);
    // Made without a parent because setWidget() below gives it to the scroll area, which then owns
    // it.
    list_ = new QWidget;
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(2);
    // The stretch stays last, since refresh() inserts rows from index 0 in front of it, and so a
    // short list keeps to the top.
    listLayout_->addStretch(1);
    scroll_ = new QScrollArea(body);
    scroll_->setWidget(list_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Must follow setWidget(), which turns background filling on for the widget it is given.
    list_->setAutoFillBackground(false);
    // The viewport is watched rather than the card because its width is what the rows really get
    // once a vertical scroll bar has taken its share.
    scroll_->viewport()->installEventFilter(this);
    column->addWidget(scroll_, 1);
    column->addSpacing(4);
    add_ = new QToolButton(body);
    add_->setAutoRaise(true);
    add_->setPopupMode(QToolButton::InstantPopup);
    add_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add_->setIcon(SymbolIcon::icon(QStringLiteral("plus")));
    // setMenu() does not take ownership, so the button is made the menu's parent. The menu is
    // empty until it is about to show, which keeps the candidates current.
    add_->setMenu(new QMenu(add_));
    add_->setFocusPolicy(Qt::StrongFocus);
    connect(add_->menu(), &QMenu::aboutToShow, this, &GroupMembersCard::fillAddMenu);
    column->addWidget(add_, 0, Qt::AlignLeft);
    column->addStretch(0);
    auto *card = new RouterCard(title_, body, 12, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

bool GroupMembersCard::eventFilter(QObject *watched, QEvent *event)
{
    // The width is only noted, and the event goes on to the viewport as usual.
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        view_.setRosterWidth(scroll_->viewport()->width());
    return QWidget::eventFilter(watched, event);
}

QList<GroupMemberRow *> GroupMembersCard::rowsInOrder() const
{
    QList<GroupMemberRow *> shown;
    // refresh() changes rows_ and order_ together, so each id here has its row.
    for (const QUuid &id : order_)
        shown.append(rows_.value(id));
    return shown;
}

void GroupMembersCard::refresh()
{
    title_->titleLabel()->setText(view_.membersTitle());
    add_->setText(view_.addMenuTitle());
    const QList<RouterConnection> members = view_.members();
    empty_->setVisible(members.isEmpty());
    scroll_->setVisible(!members.isEmpty());
    QList<QUuid> order;
    for (const RouterConnection &member : members)
        order.append(member.id);
    // Rows of members that left go; new members get a row; the others keep theirs.
    for (auto it = rows_.begin(); it != rows_.end();) {
        // deleteLater() keeps the row alive until control is back in the event loop, in case the
        // refresh began in one of its own handlers. erase() returns the next entry, so the loop
        // must not step again.
        if (!order.contains(it.key())) {
            it.value()->deleteLater();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    for (const RouterConnection &member : members)
        if (!rows_.contains(member.id))
            rows_.insert(member.id, new GroupMemberRow(view_, member, list_));
    // A member joining or leaving changes the order too, so this covers new rows. When the order
    // is unchanged, the layout and the Tab order are left alone.
    if (order != order_) {
        // removeWidget() only takes a row out of the layout and does not delete it, so the rows go
        // back in at their new indexes.
        for (GroupMemberRow *row : std::as_const(rows_))
            listLayout_->removeWidget(row);
        // Tab goes down the list in rack order, through each row's own controls.
        QWidget *previous = scroll_;
        for (qsizetype i = 0; i < order.size(); ++i) {
            listLayout_->insertWidget(int(i), rows_.value(order.at(i)));
            previous = rows_.value(order.at(i))->chainTabOrder(previous);
        }
        order_ = order;
    }
    // The width is judged over the whole list: one printed number of 100 or more widens the number
    // column of every row.
    const int widest = RackOrder::widestPrinted(members);
    const bool stacked = view_.stacks(view_.rosterWidth(), TypeScale::shared().isAccessibilitySize());
    for (qsizetype i = 0; i < members.size(); ++i) {
        GroupMemberRow *row = rows_.value(members.at(i).id);
        // Stacking is set before the row's content, and the row is shown last, so a new row first
        // appears with its face filled in.
        row->setStacked(stacked);
        row->refresh(members.at(i), RackOrder::printed(members.at(i), int(i), members), widest >= 100,
                     i == 0);
        row->show();
    }
}

void GroupMembersCard::refreshRows(const QSet<QUuid> &ids)
{
    const QList<RouterConnection> members = view_.members();
    // The whole list is walked even for a single id, because a printed number depends on the
    // member's position and the column's width on the widest number.
    const int widest = RackOrder::widestPrinted(members);
    for (qsizetype i = 0; i < members.size(); ++i) {
        if (!ids.contains(members.at(i).id))
            continue;
        // A member that has no row yet is passed over, and refresh() will make one.
        if (GroupMemberRow *row = rows_.value(members.at(i).id))
            row->refresh(members.at(i), RackOrder::printed(members.at(i), int(i), members), widest >= 100,
                         i == 0);
    }
}

void GroupMembersCard::refreshAnswers()
{
    const QString done = view_.doneWord();
    for (const RouterConnection &member : view_.members())
        if (GroupMemberRow *row = rows_.value(member.id))
            row->refreshAnswer(view_.memberAnswer(member), done);
}

void GroupMembersCard::fillAddMenu()
{
    QMenu *menu = add_->menu();
    // Emptied on each opening, or the entries of the last one would be listed twice.
    menu->clear();
    const QList<RouterConnection> offered = view_.candidates();
    if (offered.isEmpty()) {
        // With nothing to offer, one disabled entry says why: either all candidates are in
        // already, or the group has no known kind.
        menu->addAction(view_.kind()
                            ? QStringLiteral("Every ") + view_.countNoun() +
                                QStringLiteral(" is already in this group")
                            : QStringLiteral("This build doesn't recognise this group's device type"))
            ->setEnabled(false);
        return;
    }
    for (const RouterConnection &candidate : offered) {
        // Copied for the lambda, as `candidate` refers to a local list that is gone by the time an
        // entry is chosen.
        const QUuid id = candidate.id;
        connect(menu->addAction(vtLiteralMnemonics(candidate.name)), &QAction::triggered, this,
                [this, id] { view_.store().groups().addMember(id, view_.groupID()); });
    }
}

#include "moc_GroupMembersCard.cpp"
