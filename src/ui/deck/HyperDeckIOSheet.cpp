/*
 * Shows a deck's connections in titled sections, with a foldable list of its raw values below. A
 * change of the controller leads, at most once per event-loop turn, to refresh(), which reads a
 * new page and stops if it equals the one on display. Otherwise page_ is replaced and showPage()
 * matches the section boxes to the page's headers. Each box has a closure that looks up its
 * section in page_ and updates its rows. Boxes and rows are kept by key, so a changed value is
 * written into an existing widget instead of rebuilding the form.
 */
#include "ui/deck/HyperDeckIOSheet.h"

#include "control/RouterController.h"
#include "ui/deck/DeckEverythingList.h"
#include "ui/deck/DeckStyle.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

using Item = DeckConnections::Item;

using ShownItem = HyperDeckIOSheet::ShownRow;

// A row is known by its kind and its name, and by how many rows of that name came before it.
QStringList itemKeys(const QList<Item> &items)
{
    QStringList keys;
    // Counts earlier rows of the same kind and name, starting at 0 for a new one. Two values
    // labelled "Input" get keys ending in "Input|0" and "Input|1", so every key in the list is
    // distinct, as keepRows() needs. If the first of them goes, the other takes over the key
    // ending in 0 and its text is written there.
    QHash<QString, int> seen;
    for (const Item &item : items) {
        const QString name = QString::number(int(item.kind)) + QLatin1Char('|') +
            (item.kind == Item::Kind::connector ? item.connector.title : item.label);
        keys.append(name + QLatin1Char('|') + QString::number(seen[name]++));
    }
    return keys;
}

// Starts empty; the text arrives through the row's show closure.
QLabel *secondaryValue(QWidget *parent)
{
    auto *value = DeckStyle::plain(QString(), parent);
    DeckStyle::setInk(value, SystemColor::secondaryLabel);
    return value;
}

// Makes the widgets of one row and a closure that writes later values into them. A null label
// means the field spans the whole row. The label text is set just once, which is enough because
// kind and label are part of the row's key: a different label makes a different row. The closure
// holds a plain pointer to its widget, so it must go when the widget does, as happens in
// keepRows().
ShownItem makeItem(const Item &item, QWidget *box)
{
    switch (item.kind) {
    case Item::Kind::connector: {
        auto *row = new ConnectorRow(item.connector, box);
        return {nullptr, row, [row](const Item &now) { row->setValues(now.connector); }};
    }
    case Item::Kind::value: {
        QLabel *value = secondaryValue(box);
        return {DeckStyle::plain(item.label, box), value,
                [value](const Item &now) { DeckStyle::setText(value, now.value); }};
    }
    case Item::Kind::note: {
        auto *note = DeckStyle::plain(QString(), box);
        vtFootnoteStyle(note);
        return {nullptr, note, [note](const Item &now) { DeckStyle::setText(note, now.value); }};
    }
    case Item::Kind::port: {
        QWidget *column = DeckStyle::ratedLinkSpeed(item.value, box);
        // The label inside the column is looked up once, so an update can change the speed without
        // rebuilding the column.
        auto *speed = column->findChild<QLabel *>();
        return {DeckStyle::plain(item.label, box), column,
                [speed](const Item &now) { DeckStyle::setText(speed, now.value); }};
    }
    case Item::Kind::device: {
        QLabel *value = secondaryValue(box);
        value->setFont(DeckStyle::monospaced(Font::vtSupport()));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return {DeckStyle::plain(item.label, box), value,
                [value](const Item &now) { DeckStyle::setText(value, now.value); }};
    }
    }
    // Reached when the kind matches no case. The switch has no default, which lets a compiler warn
    // about an enumerator that has no case.
    return {};
}

// The rows of a form kept by key: rows whose key went are deleted, new keys get rows made by
// `make`, and the form is laid out in the keys' order again only when that order changed. A
// trailing row (a footer) goes last when there is one.
void keepRows(QFormLayout *form, QHash<QString, ShownItem> &shown, QStringList &order,
              const QStringList &keys, const std::function<ShownItem(qsizetype)> &make,
              QWidget *trailing = nullptr)
{
    // The keys can be unchanged while a footer has just appeared, so the shortcut also requires
    // the trailing widget to be in the form already. A footer that has gone is not noticed here;
    // the caller takes it out first.
    if (keys == order && (!trailing || form->indexOf(trailing) >= 0))
        return;
    while (form->rowCount() > 0) {
        // takeRow() detaches a row and leaves its widgets alive, where removeRow() would delete
        // them. The layout items it returns belong to the caller; deleting them does not touch the
        // widgets, and a row without a label gives a null item, which delete accepts.
        const QFormLayout::TakeRowResult taken = form->takeRow(0);
        delete taken.labelItem;
        delete taken.fieldItem;
    }
    for (auto it = shown.begin(); it != shown.end();) {
        if (keys.contains(it.key())) {
            ++it;
            continue;
        }
        // The widgets and their closure leave together. erase() returns the next entry, as the old
        // iterator is no longer valid.
        delete it->label;
        delete it->field;
        it = shown.erase(it);
    }
    // With a, b, c shown and a, c, d wanted, b was deleted above, a and c go back in with the same
    // widgets, and d is made here. Keys must not repeat, or the same widgets would be added twice.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        if (!shown.contains(keys[i]))
            shown.insert(keys[i], make(i));
        const ShownItem &item = shown[keys[i]];
        if (item.label)
            form->addRow(item.label, item.field);
        else
            form->addRow(item.field);
    }
    if (trailing)
        form->addRow(trailing);
    order = keys;
}

} // namespace

// The controller is held by reference and must outlive the sheet. content_ has to exist before the
// notice and the raw list are made, since both take it as parent, and all of them before the first
// refresh() draws into them.
HyperDeckIOSheet::HyperDeckIOSheet(RouterController &controller, QWidget *parent)
    : QDialog(parent)
    , controller_(controller)
    , sections_([this](const QString &header) { return makeSection(header); })
{
    setObjectName(QStringLiteral("hyperDeckIOSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Connections"));
    SheetFit::follow(this, [this](QSizeF window) {
        setMinimumSize(460, DeckConnections::minimumHeight(window.height()));
        // The width starts at 520; once the sheet is visible its current width is kept, so a width
        // the operator has set survives a resize of the window.
        resize(isVisible() ? width() : 520, DeckConnections::idealHeight(window.height()));
    });

    holder_ = DeckStyle::sheetFrame(this, QStringLiteral("Connections"), &done_);
    content_ = new QWidget(holder_->parentWidget());
    stack_ = new QVBoxLayout(content_);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(14);
    notice_ = makeNotice();
    stack_->addWidget(notice_);
    everything_ = makeEverything();
    // The notice has index 0 in this layout and the raw list follows it; showPage() places the
    // sections from index 1, between the two. The stretch at the end takes up spare height.
    stack_->addWidget(everything_);
    stack_->addStretch(1);
    holder_->addWidget(content_);

    refresh();
    connect(&controller_, &RouterController::changed, this, &HyperDeckIOSheet::scheduleRefresh);
}

void HyperDeckIOSheet::scheduleRefresh()
{
    refreshTurn_.request();
}

void HyperDeckIOSheet::refresh()
{
    DeckConnections::Page page = DeckConnections::read(
        controller_.deviceConfig().raw, controller_.isConnected(), controller_.connection().host);
    // shown_ makes sure the first page is drawn even when it equals the default-constructed page_.
    // After that, a change that leaves the page equal touches no widget.
    if (shown_ && page == page_)
        return;
    page_ = std::move(page);
    shown_ = true;
    showPage();
}

// page_ must be set before this runs, because the section closures read it and not an argument.
// The header is the key of a section, so headers within a page have to differ: the lookup takes
// the first match.
void HyperDeckIOSheet::showPage()
{
    ++builds_;
    notice_->setVisible(page_.offline);
    QStringList headers;
    for (const DeckConnections::Section &section : std::as_const(page_.sections))
        headers.append(section.header);
    // Boxes are placed again when setKeys() reports a change.
    if (sections_.setKeys(headers))
        sections_.placeIn(stack_, 1);
    showEverything();
}

QWidget *HyperDeckIOSheet::makeNotice()
{
    auto *notice = new QWidget(content_);
    auto *row = new QHBoxLayout(notice);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new SymbolView(QStringLiteral("bolt.horizontal.circle"), 18, VTColor::warning, notice), 0,
                   Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *head = DeckStyle::plain(QStringLiteral("Not connected to this deck"), notice);
    head->setFont(Font::vtBodyEmphasis());
    texts->addWidget(head);
    auto *body =
        DeckStyle::plain(QStringLiteral("Everything below is the last thing the deck said, or nothing at "
                                        "all. It is not a reading of what is plugged in now."),
                         notice);
    vtFootnoteStyle(body);
    texts->addWidget(body);
    row->addLayout(texts, 1);
    // Starts hidden; showPage() shows it while the page is marked offline.
    notice->hide();
    return notice;
}

// A section's box stays while the page has a section of its header; its rows stay while the
// section has them, and are put in the section's order again only when rows came or went.
KeyedWidgets::Item HyperDeckIOSheet::makeSection(const QString &header)
{
    auto *box = new QGroupBox(header, content_);
    auto *rows = new QFormLayout(box);
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    auto *footer = DeckStyle::plain(QString(), box);
    vtFootnoteStyle(footer);
    footer->hide();
    // The rows and their order must last from one update to the next. Shared pointers let copies
    // of the closure work on the same state, which is freed with the last copy.
    auto shown = std::make_shared<QHash<QString, ShownItem>>();
    auto order = std::make_shared<QStringList>();
    return {box, [this, header, box, rows, footer, shown, order] {
                // The section is looked up anew on each call because refresh() replaces page_; a
                // reference to an earlier section would dangle.
                const auto section = std::find_if(page_.sections.cbegin(), page_.sections.cend(),
                                                  [&](const auto &each) { return each.header == header; });
                if (section == page_.sections.cend())
                    return;
                const QStringList keys = itemKeys(section->items);
                const bool footed = !section->footer.isEmpty();
                // The footer is detached but not deleted, so it can return later. This has to
                // happen before keepRows(), which returns early when the row keys are unchanged
                // and would leave the footer's row in the form.
                if (!footed && rows->indexOf(footer) >= 0) {
                    const QFormLayout::TakeRowResult taken = rows->takeRow(footer);
                    delete taken.labelItem;
                    delete taken.fieldItem;
                }
                keepRows(
                    rows, *shown, *order, keys, [&](qsizetype i) { return makeItem(section->items[i], box); },
                    footed ? footer : nullptr);
                footer->setVisible(footed);
                // Runs over new and kept rows alike. New value, note and device rows are made with
                // empty text and get it here.
                for (qsizetype i = 0; i < keys.size(); ++i)
                    (*shown)[keys[i]].show(section->items[i]);
                DeckStyle::setText(footer, section->footer);
            }};
}

QWidget *HyperDeckIOSheet::makeEverything()
{
    auto *box = new QWidget(content_);
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    everythingToggle_ = new QToolButton(box);
    everythingToggle_->setCheckable(true);
    everythingToggle_->setAutoRaise(true);
    everythingToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    everythingToggle_->setArrowType(Qt::RightArrow);
    stack->addWidget(everythingToggle_);
    everythingList_ = new DeckEverythingList(box);
    everythingList_->hide();
    stack->addWidget(everythingList_);
    // The list is filled before it becomes visible, so it does not open with old rows. The button
    // is already checked when toggled arrives, which is what showEverything() tests.
    connect(everythingToggle_, &QToolButton::toggled, this, [this](bool open) {
        everythingToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        showEverything();
        everythingList_->setVisible(open);
    });
    auto *footer = DeckStyle::plain(
        QStringLiteral("Raw, in the deck's own words, in the order it names them. An empty value is "
                       "the deck answering with nothing — which for a format means no signal, not a "
                       "missing reading."),
        box);
    vtFootnoteStyle(footer);
    stack->addWidget(footer);
    // Stays hidden until a page brings raw values.
    box->hide();
    return box;
}

// The raw list reads the deck's keys only once someone unfolds it, and draws only the rows in
// sight; a key the deck still reports keeps its row, so the operator's place in the list stays.
void HyperDeckIOSheet::showEverything()
{
    // The count in the heading follows every new page, folded or not. While folded the list keeps
    // its old rows; unfolding calls this again and brings them up to date.
    everything_->setVisible(!page_.everything.isEmpty());
    everythingToggle_->setText(
        QStringLiteral("Everything this deck reported (%1)").arg(page_.everything.size()));
    if (everythingToggle_->isChecked())
        everythingList_->setRows(page_.everything);
}

#include "moc_HyperDeckIOSheet.cpp"
