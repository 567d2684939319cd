/*
 * Lays out a headline block above a scrolled list of rows, one for each entry of the run copy it
 * holds. setRun replaces the copy, redraws the headline and then both tickers; the timeline ticker
 * picks the reference time now_ and has showRows bring the rows up to date against it. Between
 * copies that ticker repeats the row step while decks are pending. The card holds the set of
 * unfolded exchanges, so it survives rebuilt rows, while the static rules decide colours, symbols
 * and wording for card and rows alike.
 */
#include "ui/deck/erase/EraseRunCard.h"

#include "erase/EraseLedger.h"
#include "ui/deck/DeckStyle.h"
#include "ui/deck/erase/EraseRunRow.h"
#include "ui/deck/erase/EraseTimes.h"
#include "ui/design/Font.h"
#include "ui/design/TimeTicker.h"
#include "ui/design/VTColor.h"
#include "ui/offload/TransferBar.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

using StateKind = EraseState::Kind;

EraseRunCard::EraseRunCard(const EraseRun &run, std::function<void(const QUuid &id)> onOpen, QWidget *parent)
    : QWidget(parent)
    , onOpen_(std::move(onOpen))
    , headline_(new QLabel(this))
    , action_(DeckStyle::footnote(QString(), SystemColor::secondaryLabel, this))
    , since_(DeckStyle::footnote(QString(), SystemColor::secondaryLabel, this))
    , bar_(new TransferBar(this))
    , footage_(DeckStyle::footnote(QString(), VTColor::warning, this))
    , scroll_(new QScrollArea(this))
{
    setObjectName(QStringLiteral("eraseRunCard"));
    // While decks are pending the entries redraw on the 5-second timeline anchored at the start;
    // a settled run's entries keep the time of its last finish.
    timeline_ = new TimeTicker(this, [this](const QDateTime &at) -> std::optional<qint64> {
        // now_ is set before showRows because the rows measure their elapsed and stale times from
        // it.
        now_ = isLive() ? tickAt(run_.startedAt, at) : settledNow(run_);
        showRows();
        if (!isLive())
            return std::nullopt;
        // The wait runs to the tick after now_: 12 s into the run now_ is at 10 s, the next tick
        // is at 15 s, and 3 s remain.
        return std::max<qint64>(0, at.msecsTo(now_.addMSecs(tickMs)));
    });
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);

    auto *head = new QWidget(this);
    auto *headStack = new QVBoxLayout(head);
    headStack->setContentsMargins(0, 0, 0, 0);
    headStack->setSpacing(4);
    headline_->setParent(head);
    headline_->setTextFormat(Qt::PlainText);
    headline_->setWordWrap(true);
    headline_->setFont(Font::withMonospacedDigits(Font::vtBodyEmphasis()));
    headStack->addWidget(headline_);
    auto *line = new QHBoxLayout;
    line->setSpacing(4);
    action_->setWordWrap(false);
    line->addWidget(action_);
    auto *dot = DeckStyle::footnote(QStringLiteral("·"), SystemColor::tertiaryLabel, head);
    dot->setWordWrap(false);
    line->addWidget(dot);
    since_->setWordWrap(false);
    sinceTicker_ = new TimeTicker(since_, [this](const QDateTime &at) -> std::optional<qint64> {
        DeckStyle::setText(since_, EraseTimes::since(run_.startedAt, at));
        const qint64 gone = run_.startedAt.msecsTo(at);
        // The age is renewed by the second in the first minute and by the minute after that.
        return TimeTicker::untilNext(gone, gone < 60'000 ? 1000 : 60'000);
    });
    line->addWidget(since_);
    auto *ago = DeckStyle::footnote(QStringLiteral("ago"), SystemColor::secondaryLabel, head);
    ago->setWordWrap(false);
    line->addWidget(ago);
    line->addStretch(1);
    headStack->addLayout(line);
    headStack->addWidget(bar_);
    footage_->setFont(Font::withMonospacedDigits(Font::vtFootnote()));
    footage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    headStack->addWidget(footage_);
    stack->addWidget(head);

    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    stack->addWidget(divider);

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *list = new QWidget(scroll_);
    rowsLayout_ = new QVBoxLayout(list);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(7);
    // The stretch stays last and pushes the rows to the top; showRows inserts rows in front of it.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(list);
    stack->addWidget(scroll_, 1);

    // Comes last because it draws through both tickers, the labels and rowsLayout_, which must
    // exist by then.
    setRun(run);
}

EraseRunCard::~EraseRunCard() = default;

// --- Rules

SystemColor EraseRunCard::tint(EraseState::Kind state)
{
    // refused leaves the switch for the fault colour below, as would a value outside the enum.
    switch (state) {
    case StateKind::waiting:
    case StateKind::notSent:
        return SystemColor::tertiaryLabel;
    case StateKind::preflight:
        return SystemColor::secondaryLabel;
    case StateKind::erasing:
    case StateKind::noAnswer:
        return VTColor::warning;
    case StateKind::erasedConfirmed:
        return VTColor::online;
    case StateKind::erasedUnchecked:
        return VTColor::present;
    case StateKind::refused:
        break;
    }
    return VTColor::fault;
}

QString EraseRunCard::symbol(EraseState::Kind state)
{
    switch (state) {
    case StateKind::waiting:
        return QStringLiteral("clock");
    case StateKind::preflight:
    case StateKind::erasing:
        // EraseRunRow shows its spinner exactly when this string is empty, so these two states
        // need no symbol.
        return {};
    case StateKind::erasedConfirmed:
        return QStringLiteral("checkmark.circle.fill");
    case StateKind::erasedUnchecked:
        return QStringLiteral("checkmark.circle");
    case StateKind::refused:
        return QStringLiteral("exclamationmark.triangle.fill");
    case StateKind::notSent:
        return QStringLiteral("minus.circle");
    case StateKind::noAnswer:
        break;
    }
    return QStringLiteral("questionmark.circle.fill");
}

bool EraseRunCard::offersOpen(EraseState::Kind state)
{
    return state == StateKind::refused || state == StateKind::noAnswer;
}

SystemColor EraseRunCard::headlineTint(const EraseRun::Census &census)
{
    // Pending decks come first, so the run gets no good or bad colour before its outcome is
    // complete.
    if (census.pending > 0)
        return SystemColor::secondaryLabel;
    // A deck never sent still holds all its media: the run is not a clean one.
    return census.refused + census.noAnswer + census.notSent == 0 ? VTColor::online : VTColor::warning;
}

QString EraseRunCard::elapsed(const QDateTime &from, const QDateTime &to)
{
    return EraseTimes::elapsed(from, to);
}

QDateTime EraseRunCard::settledNow(const EraseRun &run)
{
    std::optional<QDateTime> latest;
    // Entries without a finish are passed over: with finishes at 10:02 and 10:05 and one deck that
    // has none, the result is 10:05.
    for (const EraseEntry &entry : run.rows())
        if (entry.finishedAt && (!latest || *entry.finishedAt > *latest))
            latest = entry.finishedAt;
    return latest.value_or(run.startedAt);
}

QDateTime EraseRunCard::tickAt(const QDateTime &start, const QDateTime &at)
{
    const qint64 gone = start.msecsTo(at);
    if (gone <= 0)
        return start;
    // Integer division drops the part step: 12,300 ms gives 12,300 / 5000 = 2 and a tick at 10,000
    // ms.
    return start.addMSecs(gone / tickMs * tickMs);
}

std::optional<QString> EraseRunCard::staleLine(const EraseEntry &entry, const QDateTime &now)
{
    if (!entry.state.isActive() || !entry.phaseSince.isValid())
        return std::nullopt;
    const qint64 seconds = entry.phaseSince.msecsTo(now) / 1000;
    // The limit is compared in milliseconds and is exclusive: exactly 120 s gives no line, 120,001
    // ms gives 2 min, and 185 s gives 3 min because the division drops the rest.
    if (entry.phaseSince.msecsTo(now) <= staleAfterSeconds * 1000)
        return std::nullopt;
    return QStringLiteral("no change for %1 min").arg(seconds / 60);
}

QString EraseRunCard::pressLine(const EraseEntry &entry)
{
    return QStringLiteral("at the press: ") + entry.sealAtPress + QStringLiteral(" · ") +
        EraseRoute::sentence(entry.transport);
}

QString EraseRunCard::typedLine(const EraseEntry &entry)
{
    QString line =
        QStringLiteral("typed ") + (entry.phraseTyped.isEmpty() ? QStringLiteral("—") : entry.phraseTyped);
    if (entry.forced)
        line += QStringLiteral(" · overruled by hand");
    line += QStringLiteral(" · ") + entry.filesystem;
    // A first attempt goes unmentioned here; the copied report names the number in every case.
    if (entry.attempt >= 2)
        line += QStringLiteral(" · attempt ") + QString::number(entry.attempt);
    return line;
}

SystemColor EraseRunCard::rereadTint(const QString &reread)
{
    // The match is case-sensitive and rests on this exact wording, so a change to the re-read text
    // must be made here as well.
    return reread.contains(QStringLiteral("NOT erased")) ? VTColor::fault : VTColor::online;
}

// --- The card

bool EraseRunCard::isLive() const
{
    return run_.census().pending > 0;
}

void EraseRunCard::setRun(const EraseRun &run)
{
    // Both redraws read run_, so the copy is taken before them.
    run_ = run;
    showHeadline();
    timeline_->redraw();
    sinceTicker_->redraw();
}

void EraseRunCard::showHeadline()
{
    const EraseRun::Census census = run_.census();
    DeckStyle::setText(headline_, run_.headline());
    DeckStyle::setInk(headline_, headlineTint(census));
    DeckStyle::setText(action_, run_.action);
    // Every outcome counts as settled, failed ones too: 2 erased, 1 refused and 2 pending show as
    // 3 of 5.
    const qint64 settled = census.erased + census.refused + census.noAnswer + census.notSent;
    const qint64 all = settled + census.pending;
    bar_->setVisible(census.pending > 0);
    if (census.pending > 0) {
        TransferBar::Values values;
        values.done = settled;
        values.total = all;
        values.active = true;
        values.slim = true;
        bar_->setValues(values);
        bar_->setSpokenLabel(QStringLiteral("%1 of %2 decks settled").arg(settled).arg(all));
    }
    const QStringList holding = run_.stillHoldingFootage();
    // The list of decks still holding footage waits until nothing is pending, since a pending deck
    // may yet be erased.
    const bool footage = census.pending == 0 && !holding.isEmpty();
    footage_->setVisible(footage);
    if (footage)
        DeckStyle::setText(footage_,
                           QStringLiteral("Still holding footage: ") + holding.join(QStringLiteral(", ")));
}

void EraseRunCard::showRows()
{
    QSet<QUuid> present;
    int at = 0;
    for (const EraseEntry &entry : run_.rows()) {
        present.insert(entry.id);
        // Rows are kept by entry id, so a new copy of the run reuses the widgets it already has.
        EraseRunRow *row = rows_.value(entry.id);
        if (!row) {
            row = new EraseRunRow(rowsLayout_->parentWidget());
            row->onFold = [this](const QUuid &id, bool open) {
                if (open)
                    open_.insert(id);
                else
                    open_.remove(id);
            };
            row->onOpen = [this](const QUuid &id) {
                if (onOpen_)
                    onOpen_(id);
            };
            rows_.insert(entry.id, row);
        }
        // indexOf gives -1 for a new row, so one test covers both adding it and moving it when the
        // order of the run changed.
        if (rowsLayout_->indexOf(row) != at) {
            rowsLayout_->removeWidget(row);
            rowsLayout_->insertWidget(at, row);
        }
        ++at;
        if (row->show(entry, now_, open_.contains(entry.id)))
            ++rebuilds_;
    }
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        // Deleting the widget also takes it out of the layout, and erase returns the next valid
        // iterator.
        delete it.value();
        it = rows_.erase(it);
    }
}

#include "moc_EraseRunCard.cpp"
