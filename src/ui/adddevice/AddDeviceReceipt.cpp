#include "ui/adddevice/AddDeviceReceipt.h"

#include "control/RouterController.h"
#include "registry/ConnectionStore.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/ReceiptLines.h"
#include "ui/adddevice/ReceiptRow.h"
#include "ui/adddevice/SheetText.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRingView.h"
#include "ui/design/Font.h"
#include "ui/sidebar/SidebarTree.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

QVBoxLayout *column(QWidget *owner, int spacing, int margin)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(spacing);
    return layout;
}

QList<QUuid> ids(const QList<RouterConnection> &entries)
{
    QList<QUuid> list;
    list.reserve(entries.size());
    for (const RouterConnection &entry : entries)
        list.append(entry.id);
    return list;
}

} // namespace

AddDeviceReceipt::AddDeviceReceipt(ConnectionStore &store, AddDeviceFlow &flow, QWidget *parent)
    : QWidget(parent)
    , store_(store)
    , flow_(flow)
{
    QVBoxLayout *page = column(this, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    QVBoxLayout *sections = column(content, 18, 16);

    card_ = new QWidget(content);
    column(card_, 0, 0);
    vtCard(card_, 14);
    sections->addWidget(card_);
    empty_ = SheetText::label(ReceiptLines::emptyText(), Font::vtSupport(), SystemColor::secondaryLabel, true,
                              content);
    sections->addWidget(empty_);

    offer_ = new QWidget(content);
    QVBoxLayout *offer = column(offer_, 8, 14);
    vtCard(offer_, 14);
    groupSwitch_ = new QCheckBox(offer_);
    groupName_ = new QLineEdit(offer_);
    groupName_->setPlaceholderText(QStringLiteral("Group name"));
    groupName_->setAccessibleName(QStringLiteral("Group name"));
    groupName_->hide();
    offerNote_ = SheetText::label(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, true, offer_);
    offer->addWidget(groupSwitch_);
    offer->addWidget(groupName_);
    offer->addWidget(offerNote_);
    sections->addWidget(offer_);
    connect(groupSwitch_, &QCheckBox::toggled, this, [this] { refreshOffer(flow_.landed(store_)); });

    notes_ = new QWidget(content);
    column(notes_, 6, 0);
    sections->addWidget(notes_);
    sections->addStretch(1);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);

    auto *bar = new QWidget(this);
    auto *barRow = new QHBoxLayout(bar);
    barRow->setContentsMargins(16, 10, 16, 10);
    barRow->setSpacing(10);
    barRow->addStretch(1);
    addAnother_ = new QPushButton(QStringLiteral("Add Another"), bar);
    addAnother_->setToolTip(QStringLiteral("Add another device (Ctrl+Shift+Return)"));
    addAnother_->setAutoDefault(false);
    done_ = new QPushButton(QStringLiteral("Done"), bar);
    done_->setToolTip(QStringLiteral("Finish and close (Return)"));
    vtConfirmButton(done_);
    // The style draws the default button as it draws a focused one: the ring tells them apart.
    FocusRingView::attach(addAnother_, 5);
    FocusRingView::attach(done_, 5);
    barRow->addWidget(addAnother_);
    barRow->addWidget(done_);
    page->addWidget(bar);

    auto *another = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return), this);
    another->setContext(Qt::WidgetWithChildrenShortcut);
    connect(another, &QShortcut::activated, addAnother_, &QPushButton::click);
    connect(addAnother_, &QPushButton::clicked, this, [this] {
        commitNames();
        Q_EMIT chosen(Action::addAnother);
    });
    connect(done_, &QPushButton::clicked, this, [this] {
        commitNames();
        applyGroup();
        Q_EMIT chosen(Action::done);
    });

    connect(&store_, &ConnectionStore::connectionsChanged, this, &AddDeviceReceipt::scheduleRefresh);
    connect(&store_, &ConnectionStore::controllerRetiring, this, &AddDeviceReceipt::scheduleRefresh);
    connect(&store_, &ConnectionStore::observedHardwareChanged, this, &AddDeviceReceipt::scheduleRefresh);
    connect(&store_.groups(), &DeviceGroupStore::changed, this, &AddDeviceReceipt::scheduleRefresh);
    connect(&flow_, &AddDeviceFlow::addedChanged, this, &AddDeviceReceipt::scheduleRefresh);
    refresh();
}

void AddDeviceReceipt::scheduleRefresh()
{
    refreshTurn_.request();
}

void AddDeviceReceipt::refresh()
{
    landed_ = flow_.landed(store_);
    QStringList keys;
    for (const RouterConnection &entry : std::as_const(landed_))
        keys.append(entry.id.toString());
    if (rows_.setKeys(keys))
        rows_.placeIn(card_->layout());
    const QList<ReceiptRow *> shown = rows();
    for (auto it = followed_.begin(); it != followed_.end();)
        it = shown.contains(it.key()) ? std::next(it) : followed_.erase(it);
    const QList<RouterConnection> &landed = landed_;
    card_->setVisible(!landed.isEmpty());
    empty_->setVisible(landed.isEmpty());
    refreshOffer(landed);
    refreshNotes(landed);
    const QString title = ReceiptLines::title(landed.size());
    if (title != title_) {
        title_ = title;
        Q_EMIT titleChanged();
    }
}

// A row per device landed, kept while the device is: one landing while the operator types a name
// in another row leaves that row, its typed name and the keyboard where they are.
KeyedWidgets::Item AddDeviceReceipt::receiptRow(const QUuid &id)
{
    const auto entry = [this, id] {
        for (const RouterConnection &each : std::as_const(landed_))
            if (each.id == id)
                return each;
        return RouterConnection{};
    };
    auto *line = new QWidget(card_);
    auto *stack = new QVBoxLayout(line);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *divider = new SheetDivider(48, line);
    stack->addWidget(divider);
    auto *row = new ReceiptRow(store_, entry(), line);
    connect(row, &ReceiptRow::nameEdited, this,
            [this](const QUuid &edited, const QString &name) { editingNames_.insert(edited, name); });
    connect(row, &ReceiptRow::nameCommitted, this, &AddDeviceReceipt::commitName);
    stack->addWidget(row);
    return {line, [this, id, divider, row, entry] {
                divider->setVisible(rows_.keys().indexOf(id.toString()) > 0);
                row->refresh(entry());
                followController(row);
            }};
}

QList<ReceiptRow *> AddDeviceReceipt::rows() const
{
    QList<ReceiptRow *> shown;
    for (QWidget *line : rows_.widgets())
        shown.append(line->findChild<ReceiptRow *>());
    return shown;
}

// A status change redraws its own row only. The row follows whichever controller the registry
// holds for its device now: an edit of the device gives it a fresh one.
void AddDeviceReceipt::followController(ReceiptRow *row)
{
    RouterController *controller = store_.controller(row->entry());
    Followed &followed = followed_[row];
    if (followed.controller == controller)
        return;
    disconnect(followed.link);
    followed.controller = controller;
    followed.link = connect(controller, &RouterController::changed, row, [this, row] {
        const QList<RouterConnection> &connections = store_.connections();
        const QUuid id = row->entry().id;
        const auto current = std::find_if(connections.cbegin(), connections.cend(),
                                          [&id](const RouterConnection &e) { return e.id == id; });
        row->refresh(current != connections.cend() ? *current : row->entry());
    });
}

void AddDeviceReceipt::refreshOffer(const QList<RouterConnection> &landed)
{
    const QList<RouterConnection> candidates = ReceiptLines::groupCandidates(landed, store_);
    offer_->setVisible(!candidates.isEmpty());
    if (candidates.isEmpty()) {
        candidateIDs_.clear();
        return;
    }
    const std::optional<DeviceGroup> join = ReceiptLines::joinable(candidates, store_);
    // A name of the operator's is never replaced; an empty one gets the default whenever the
    // candidates change.
    if (ids(candidates) != candidateIDs_) {
        candidateIDs_ = ids(candidates);
        if (groupName_->text().isEmpty())
            groupName_->setText(store_.defaultGroupName(candidates, candidates.first().kindForLinking()));
    }
    if (join) {
        groupSwitch_->setText(vtLiteralMnemonics(ReceiptLines::joinLabel(candidates.size(), join->name)));
        offerNote_->setText(ReceiptLines::joinNote());
        groupName_->hide();
    } else {
        groupSwitch_->setText(ReceiptLines::makeLabel(candidates.size()));
        offerNote_->setText(ReceiptLines::makeNote(candidates.size()));
        groupName_->setVisible(groupSwitch_->isChecked());
    }
}

void AddDeviceReceipt::refreshNotes(const QList<RouterConnection> &landed)
{
    QList<RouterConnection> decks;
    for (const RouterConnection &entry : landed) {
        if (ReceiptLines::shownVendor(entry) == RouterVendor::blackmagicHyperDeck)
            decks.append(entry);
    }
    QStringList texts;
    if (!decks.isEmpty()) {
        for (const ReceiptLines::Watched &watched :
             ReceiptLines::watchedByTransport(decks, store_.connections()))
            texts.append(ReceiptLines::watchedNote(watched));
        texts.append(ReceiptLines::offloadNote());
    }
    notes_->setVisible(!texts.isEmpty());
    if (texts == noteTexts_)
        return;
    noteTexts_ = texts;
    qDeleteAll(notes_->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    for (const QString &text : texts)
        notes_->layout()->addWidget(
            SheetText::label(text, Font::vtFootnote(), SystemColor::secondaryLabel, true, notes_));
}

QList<QLabel *> AddDeviceReceipt::transportNotes() const
{
    return notes_->isVisible() ? notes_->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)
                               : QList<QLabel *>{};
}

void AddDeviceReceipt::commitName(const QUuid &id)
{
    const auto pending = editingNames_.constFind(id);
    if (pending == editingNames_.constEnd())
        return;
    const QString name = *pending;
    editingNames_.erase(pending);
    store_.rename(id, name);
    // The field falls back to the saved name: a blank one shows the old name again.
    const QList<RouterConnection> &connections = store_.connections();
    for (ReceiptRow *row : rows()) {
        if (row->entry().id != id)
            continue;
        const auto current = std::find_if(connections.cbegin(), connections.cend(),
                                          [&id](const RouterConnection &entry) { return entry.id == id; });
        row->revert(current != connections.cend() ? *current : row->entry());
    }
}

void AddDeviceReceipt::commitNames()
{
    const QList<QUuid> pending = editingNames_.keys();
    for (const QUuid &id : pending)
        commitName(id);
}

void AddDeviceReceipt::applyGroup()
{
    const QList<RouterConnection> candidates = ReceiptLines::groupCandidates(flow_.landed(store_), store_);
    if (!groupSwitch_->isChecked() || candidates.isEmpty())
        return;
    if (const std::optional<DeviceGroup> join = ReceiptLines::joinable(candidates, store_)) {
        for (const RouterConnection &candidate : candidates)
            store_.groups().addMember(candidate.id, join->id);
        SidebarTree::expand(join->id);
        return;
    }
    std::optional<DeviceGroup> group = store_.newGroup(candidates.first(), candidates.mid(1));
    if (!group)
        return;
    const QString typed = groupName_->text().trimmed();
    const QList<DeviceGroup> &groups = store_.groups().groups();
    const bool taken =
        std::any_of(groups.cbegin(), groups.cend(), [&](const DeviceGroup &g) { return g.name == typed; });
    if (!typed.isEmpty() && typed != group->name && !taken) {
        group->name = typed;
        store_.groups().save(*group);
    }
    SidebarTree::expand(group->id);
}

#include "moc_AddDeviceReceipt.cpp"
