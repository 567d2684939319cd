/*
 * Lays out the log dialog and keeps its header, list and empty page in step with the log. An
 * announcement from the beacon goes through scheduleRefresh() to refresh(), which reloads the
 * model and then calls updateHeader(); a change of filter tells the model and calls updateHeader()
 * directly. updateHeader() takes counts, filter and rows from the model, so it has to run after
 * the model has changed. When the model resets, the selectable texts are put back on the entry
 * being read.
 */
#include "ui/sheets/ActivityLogSheet.h"

#include "core/TextRules.h"
#include "routelog/ActivityLog.h"
#include "routelog/ActivityLogBeacon.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SheetFit.h"
#include "ui/design/VTSegment.h"
#include "ui/design/ViewServices.h"
#include "ui/sheets/ActivityLogDelegate.h"
#include "ui/sheets/ActivityLogModel.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// The sheet and its model both hold the log by reference, so the log must outlive the sheet.
ActivityLogSheet::ActivityLogSheet(ActivityLog &log, QWidget *parent)
    : QDialog(parent)
    , log_(log)
    , model_(new ActivityLogModel(log, this))
{
    setObjectName(QStringLiteral("activityLog"));
    setWindowTitle(QStringLiteral("Log"));
    setMinimumSize(480, 320);
    setMaximumWidth(820);
    followWindowHeight();
    // Opens 560 high, or at the maximum height where that is lower: a maximum of 420 gives 420.
    // followWindowHeight() is called first so that any limit it has set by now counts here.
    resize(660, std::min(maximumHeight(), 560));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QVBoxLayout;
    header->setContentsMargins(16, 16, 16, 16);
    header->setSpacing(8);
    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *title = new QLabel(QStringLiteral("Log"), this);
    title->setFont(Font::vtTitle());
    titleRow->addWidget(title);
    titleRow->addStretch();
    auto *copy = new QPushButton(QStringLiteral("Copy All"), this);
    copy->setToolTip(QStringLiteral("Put everything shown here on the clipboard, ready to send"));
    connect(copy, &QPushButton::clicked, this, &ActivityLogSheet::copyAll);
    titleRow->addWidget(copy);
    clear_ = new QPushButton(QStringLiteral("Clear…"), this);
    vtDestructiveButton(clear_);
    connect(clear_, &QPushButton::clicked, this, &ActivityLogSheet::askToClear);
    titleRow->addWidget(clear_);
    auto *done = new QPushButton(QStringLiteral("Done"), this);
    done->setDefault(true);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    titleRow->addWidget(done);
    // Kept because rebuildReportButton() inserts into this row and takes buttons out of it later.
    titleRow_ = titleRow;
    header->addLayout(titleRow);
    filter_ = new VTSegment(
        QStringLiteral("Filter"),
        {{QString(), QStringLiteral("failures")}, {QString(), QStringLiteral("everything")}}, this);
    filter_->setUniformWidth(84);
    // Set before the handler is connected: updateHeader() uses widgets that are created further
    // down. The value matches the model's own starting filter.
    filter_->setValue(QStringLiteral("failures"));
    connect(filter_, &VTSegment::chosen, this, [this](const QString &value) {
        model_->setFailuresOnly(value == QLatin1String("failures"));
        updateHeader();
    });
    header->addWidget(filter_);
    auto *footnote = new QLabel(
        QStringLiteral("Kept across launches. The newest %1 entries.").arg(ActivityLog::maxEntries), this);
    footnote->setFont(Font::vtFootnote());
    vtForeground(footnote, SystemColor::secondaryLabel);
    footnote->setWordWrap(true);
    header->addWidget(footnote);
    layout->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    // Page 0 is the list and page 1 the empty text. updateHeader() and showsEmptyState() use these
    // numbers, so the two pages must be added in this order.
    body_ = new QStackedWidget(this);
    list_ = new QListView(body_);
    list_->setModel(model_);
    list_->setItemDelegate(new ActivityLogDelegate(list_));
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setUniformItemSizes(false);
    // Without a selection the view still has a current row that the keyboard moves, and
    // showRowText() follows that one.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setAccessibleName(QStringLiteral("Log entries"));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(list_, &QWidget::customContextMenuRequested, this, &ActivityLogSheet::offerAddress);
    // The row under the pointer, or the keyboard's, gets its reason and detail as selectable text.
    list_->setMouseTracking(true);
    // With no button pressed, the view emits this only while mouse tracking is on.
    connect(list_, &QAbstractItemView::entered, this, &ActivityLogSheet::showRowText);
    // setModel() gives the view a new selection model, so this connection has to come after it;
    // setting another model later would leave it on the old one.
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { showRowText(current); });
    // A new entry re-reads the list; the row the operator is reading keeps its texts.
    connect(model_, &QAbstractItemModel::modelReset, this, [this] {
        // The identifier outlives a reset, the row index does not. If the entry is no longer
        // listed, textEntry_ keeps it, and a later reset that lists it again brings the texts back
        // unless another row was entered in between.
        const QUuid reading = textEntry_;
        // The reset has already made this index invalid and the view has removed its editors, as
        // the view was connected to the model first. There is nothing left to close, and an editor
        // opened below stays.
        textRow_ = QPersistentModelIndex();
        const QList<ActivityLogEntry> &entries = model_->entries();
        for (int row = 0; row < entries.size(); ++row)
            if (!reading.isNull() && entries.at(row).id == reading)
                showRowText(model_->index(row));
    });
    body_->addWidget(list_);
    auto *empty = new QWidget(body_);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->setContentsMargins(24, 24, 24, 24);
    emptyLayout->setSpacing(8);
    emptyLayout->addStretch();
    emptySymbol_ = new QLabel(empty);
    emptyHeading_ = new QLabel(empty);
    emptyHeading_->setFont(Font::vtBodyEmphasis());
    emptyText_ = new QLabel(empty);
    emptyText_->setFont(Font::vtFootnote());
    vtForeground(emptyText_, SystemColor::secondaryLabel);
    emptyText_->setWordWrap(true);
    emptyText_->setMaximumWidth(380);
    for (QLabel *part : {emptySymbol_, emptyHeading_, emptyText_})
        part->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptySymbol_, 0, Qt::AlignHCenter);
    emptyLayout->addWidget(emptyHeading_, 0, Qt::AlignHCenter);
    // Centred between stretches rather than by the column's alignment, which would give the
    // wrapped text the height of its preferred width, not of the width it gets: a narrow sheet
    // would cut its last line.
    auto *centred = new QHBoxLayout;
    centred->addStretch();
    centred->addWidget(emptyText_, 1);
    centred->addStretch();
    emptyLayout->addLayout(centred);
    emptyLayout->addStretch();
    body_->addWidget(empty);
    layout->addWidget(body_, 1);

    // The beacon is shared and may go on announcing after this sheet has closed; with the sheet as
    // receiver the connection ends when the sheet is destroyed.
    connect(&ActivityLogBeacon::shared(), &ActivityLogBeacon::generationChanged, this,
            &ActivityLogSheet::scheduleRefresh);
    // Comes last because it touches the filter, the clear button, the title row and both pages,
    // which must all exist by then.
    updateHeader();
}

bool ActivityLogSheet::showsEmptyState() const
{
    return body_->currentIndex() == 1;
}

// The first announcement sets pending_ and starts a zero timer; further ones return at once until
// refresh() has run. Five announcements in one turn therefore raise refreshes_ by one.
void ActivityLogSheet::scheduleRefresh()
{
    if (pending_)
        return;
    pending_ = true;
    // The sheet is the timer's context, so a refresh still waiting is dropped if the sheet is
    // destroyed.
    QTimer::singleShot(0, this, &ActivityLogSheet::refresh);
}

void ActivityLogSheet::refresh()
{
    // Lowered before the reload, so that an announcement made during it schedules another pass
    // instead of being swallowed.
    pending_ = false;
    ++refreshes_;
    model_->reload();
    updateHeader();
}

void ActivityLogSheet::updateHeader()
{
    // Segment titles carry the counts of the whole log, whatever the filter.
    filter_->setTitle(0, QStringLiteral("Failures (%1)").arg(model_->failureCount()));
    filter_->setTitle(1, QStringLiteral("Everything (%1)").arg(model_->entryCount()));
    // Goes by the whole log, while the page below goes by the filtered rows: with 12 entries and
    // no failure, the failures filter shows the empty page and Clear stays enabled.
    clear_->setEnabled(model_->entryCount() > 0);
    rebuildReportButton();
    const bool failures = model_->failuresOnly();
    body_->setCurrentIndex(model_->rowCount() > 0 ? 0 : 1);
    vtSymbolPixmap(emptySymbol_, failures ? QStringLiteral("checkmark.seal") : QStringLiteral("text.append"),
                   34, SystemColor::tertiaryLabel);
    emptyHeading_->setText(failures ? QStringLiteral("Nothing has failed")
                                    : QStringLiteral("Nothing logged yet"));
    emptyText_->setText(
        failures
            ? QStringLiteral("Clips that did not land, decks that could not be listed or erased, and the "
                             "server when it stopped answering all appear here.")
            : QStringLiteral("Failures and erases are recorded as they happen."));
}

// The report button comes from the feedback subsystem; without it the sheet offers none. It is
// there while the log holds a failure and reports the newest one when pressed, so a newer failure
// noted while the sheet is open leaves the button, and the keyboard on it, where they are.
void ActivityLogSheet::rebuildReportButton()
{
    const auto &make = ViewServices::shared().reportButton;
    const bool failed = make && model_->failureCount() > 0;
    // The button is already there when wanted, or absent when not, so this can be called with
    // every header update without replacing it.
    if (bool(report_) == failed)
        return;
    if (!failed) {
        // Deleting the widget also takes it out of the title row. The pointer must become null,
        // because its being set is the test for whether the button exists.
        delete report_;
        report_ = nullptr;
        return;
    }
    ReportButtonRequest request;
    request.kind = QStringLiteral("bug");
    request.title = QStringLiteral("Report…");
    request.hostedInSheet = true;
    // The callback looks up the newest failure whenever it is called, while the context below
    // holds the one known when the button is made.
    request.contextWhenPressed = [this] { return newestFailureContext(); };
    request.context = newestFailureContext();
    report_ = make(request, this);
    report_->setToolTip(QStringLiteral("Send these failures to the Vantrel developer as a bug report"));
    // The row holds the title at 0, the stretch at 1, Copy All at 2, Clear at 3 and Done at 4, so
    // position 3 puts the button between Copy All and Clear. Reordering that row means changing
    // this number.
    static_cast<QHBoxLayout *>(titleRow_)->insertWidget(3, report_);
}

// Asks the log and not the model, so a failure that a waiting refresh has not listed yet is found
// too. The first entry is taken as the newest, which relies on the log's order; without failures
// the map is empty.
QVariantMap ActivityLogSheet::newestFailureContext() const
{
    const QList<ActivityLogEntry> failures = log_.entries(true);
    if (failures.isEmpty())
        return {};
    const ActivityLogEntry &entry = failures.constFirst();
    // The correlation identifier is "a-" and the first eight digits of the entry's identifier in
    // lower case: 3F2A91BC-… gives a-3f2a91bc. An entry without a phase gives an empty operation.
    return {{QStringLiteral("source"), QStringLiteral("log")},
            {QStringLiteral("errorCategory"), QStringLiteral("activity")},
            {QStringLiteral("errorCode"), ActivityLogEntry::rawValue(entry.kind)},
            {QStringLiteral("operation"), entry.phase ? ActivityLogEntry::rawValue(*entry.phase) : QString()},
            {QStringLiteral("correlationID"),
             QString(QStringLiteral("a-") + entry.id.toString(QUuid::WithoutBraces).left(8).toLower())},
            {QStringLiteral("occurredAt"), entry.at},
            {QStringLiteral("message"), firstTextLine(entry.reason).toString()}};
}

// A row's device address is offered for copying, as everywhere an address is shown.
void ActivityLogSheet::offerAddress(const QPoint &at)
{
    // A press below the last row gives an invalid index and no menu.
    const QModelIndex index = list_->indexAt(at);
    if (!index.isValid())
        return;
    const QString host = index.data(ActivityLogModel::entryRole).value<ActivityLogEntry>().host;
    QMenu *menu = CopyableAddress::menuFor(host, list_);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A scroll area reports the position in its viewport's coordinates, so the viewport does the
    // mapping.
    menu->popup(list_->viewport()->mapToGlobal(at));
}

// Moves the single persistent editor from the old row to the given one. An invalid index just
// closes the old one and forgets its entry.
void ActivityLogSheet::showRowText(const QModelIndex &index)
{
    // Staying on the same row leaves its editor open, and with it any text the operator has
    // selected there.
    if (textRow_ == index)
        return;
    if (textRow_.isValid())
        list_->closePersistentEditor(textRow_);
    textRow_ = index;
    // The entry is remembered besides the row, so that the row can be found again after a reset.
    textEntry_ = index.isValid() ? model_->entries().value(index.row()).id : QUuid();
    if (textRow_.isValid())
        list_->openPersistentEditor(textRow_);
}

void ActivityLogSheet::copyAll() const
{
    // The text comes from the log with the filter in force, not from the rows in the list.
    QApplication::clipboard()->setText(log_.text(model_->failuresOnly()));
}

void ActivityLogSheet::askToClear()
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Clear the log?"),
                                QStringLiteral("Clear the log?"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("clearQuestion"));
    box->setInformativeText(
        QStringLiteral("Everything recorded so far is deleted, including the erase transcripts. Copy "
                       "anything you still need first."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton *clear = box->addButton(QStringLiteral("Clear"), QMessageBox::DestructiveRole);
    // Return keeps the log; deleting takes a deliberate press on the other button.
    box->setDefaultButton(cancel);
    // Nothing in the view is changed here: rows and counts follow with the next refresh.
    connect(clear, &QPushButton::clicked, this, [this] { log_.clear(); });
    box->open();
}

// The sheet never grows past the window it belongs to, also after that window is resized.
void ActivityLogSheet::followWindowHeight()
{
    // Sized to its content within the window, so that it grows back when the window does.
    const auto fit = [this](QSizeF window) {
        // Leaves 80 of the window's height free but lets the sheet have at least 360: a window 700
        // high gives 620, one 400 high gives 360.
        setMaximumHeight(int(std::max(window.height() - 80, 360.0)));
        if (isVisible())
            resize(width(), std::min(maximumHeight(), sizeHint().height()));
    };
    SheetFit::follow(this, fit);
}

#include "moc_ActivityLogSheet.cpp"
