/*
 * Builds the report card and brings it in line with the DeviceGroupView. The body is a stack of
 * three pages: the answers to the last command, a placeholder text, and the card of an erase run.
 * refresh() reads the view, decides which heading and tools show, and picks the page. The tools
 * act on the view or on the shared HyperDeckEraseRunner, and the age of the last action is kept
 * current by a ticker between refreshes.
 */
#include "ui/group/GroupReportCard.h"

#include "erase/runner/HyperDeckEraseRunner.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TimeTicker.h"
#include "ui/design/VTColor.h"
#include "ui/group/DeviceGroupView.h"
#include "ui/group/GroupEraseSheet.h"
#include "ui/group/GroupInk.h"
#include "ui/group/GroupOutcomeList.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *tool(const QString &symbol, SystemColor ink, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(SymbolIcon::icon(symbol, ink));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

void setTool(QToolButton *button, const QString &title, const QString &tip, const QString &name)
{
    // The buttons show icons only, so the title is not painted on them; the tooltip and the
    // accessible name carry the meaning. The close button passes through here on each refresh,
    // because its words depend on the page shown.
    button->setText(title);
    button->setToolTip(tip);
    button->setAccessibleName(name);
}

// "12 seconds", "3 minutes", "2 hours", as a relative time reads.
QString elapsed(qint64 ms)
{
    // Each division drops the remainder, so an age is never rounded up: 90000 ms is 90 seconds and
    // reads "1 minute", 125000 ms reads "2 minutes".
    const qint64 seconds = ms / 1000;
    const auto unit = [](qint64 n, const char *one) -> QString {
        return QString::number(n) + QLatin1Char(' ') + QLatin1String(one) +
            (n == 1 ? QString() : QStringLiteral("s"));
    };
    if (seconds < 60)
        return unit(seconds, "second");
    if (seconds < 3600)
        return unit(seconds / 60, "minute");
    if (seconds < 86400)
        return unit(seconds / 3600, "hour");
    return unit(seconds / 86400, "day");
}

} // namespace

GroupReportCard::GroupReportCard(DeviceGroupView &view, QWidget *parent)
    : QWidget(parent)
    , view_(view)
{
    // Made without a parent, like bodyHolder further down; both are handed to the RouterCard once
    // they are filled.
    auto *heading = new QWidget;
    auto *headRow = new QHBoxLayout(heading);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(8);
    lastCommand_ = new CardLabel(QStringLiteral("Last Command"), QStringLiteral("checklist"), heading);
    eraseRun_ = new CardLabel(QStringLiteral("Erase Run"), QStringLiteral("trash"), heading);
    headRow->addWidget(lastCommand_);
    headRow->addWidget(eraseRun_);
    headRow->addStretch(1);
    headRow->addSpacing(8);
    stop_ = tool(QStringLiteral("stop.circle"), VTColor::fault, heading);
    setTool(stop_, QStringLiteral("Stop the rest"),
            QStringLiteral("Stop the decks that have not started. Decks already being erased keep going."),
            QStringLiteral("Stop the decks that have not started"));
    copy_ = tool(QStringLiteral("doc.on.doc"), SystemColor::tertiaryLabel, heading);
    setTool(copy_, QStringLiteral("Copy Report"), QStringLiteral("Copy this whole report as text"),
            QStringLiteral("Copy the erase report"));
    earlier_ = tool(QStringLiteral("clock.arrow.circlepath"), SystemColor::tertiaryLabel, heading);
    setTool(earlier_, QStringLiteral("Earlier runs"), QStringLiteral("Show an earlier erase run"),
            QStringLiteral("Earlier runs"));
    earlier_->setPopupMode(QToolButton::InstantPopup);
    // The menu starts empty and is filled by fillEarlier() each time it is about to show, so it
    // needs no upkeep in refresh().
    earlier_->setMenu(new QMenu(earlier_));
    close_ = tool(QStringLiteral("xmark"), SystemColor::tertiaryLabel, heading);
    for (QToolButton *button : {stop_, copy_, earlier_, close_})
        headRow->addWidget(button);

    auto *bodyHolder = new QWidget;
    body_ = new QStackedLayout(bodyHolder);
    report_ = new QWidget;
    auto *reportColumn = new QVBoxLayout(report_);
    reportColumn->setContentsMargins(0, 0, 0, 0);
    reportColumn->setSpacing(8);
    auto *verdict = new QWidget(report_);
    auto *verdictColumn = new QVBoxLayout(verdict);
    verdictColumn->setContentsMargins(0, 0, 0, 0);
    verdictColumn->setSpacing(2);
    headline_ = new QLabel(verdict);
    headline_->setFont(Font::vtBodyEmphasis());
    headline_->setWordWrap(true);
    actionLine_ = makeActionLine(verdict);
    verdictColumn->addWidget(headline_);
    verdictColumn->addWidget(actionLine_);
    reportColumn->addWidget(verdict);
    reportColumn->addWidget(GroupInk::rule(report_));
    list_ = new GroupOutcomeList;
    scroll_ = new QScrollArea(report_);
    scroll_->setWidget(list_);
    // The list takes the viewport's width, and with the horizontal bar off long answers wrap by
    // heightForWidth() and the list scrolls vertically.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Must come after setWidget(), which turns the background fill on for the widget it is given.
    // Done earlier, it would be undone and the list would paint over the card.
    list_->setAutoFillBackground(false);
    reportColumn->addWidget(scroll_, 1);
    empty_ = new QLabel(
        QStringLiteral("Nothing sent yet. After a group command, every device's own answer is listed "
                       "here — including the ones that didn't give one."));
    vtFootnoteStyle(empty_);
    empty_->setContentsMargins(0, 6, 0, 6);
    empty_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    runHolder_ = new QWidget;
    // This layout stays empty until showRunCard() puts the card of a run into it.
    auto *runColumn = new QVBoxLayout(runHolder_);
    runColumn->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(report_);
    body_->addWidget(empty_);
    body_->addWidget(runHolder_);

    auto *card = new RouterCard(heading, bodyHolder, 12, this);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    setMaximumWidth(widest);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);

    connect(stop_, &QToolButton::clicked, this, [this] {
        // The run is looked up at the moment of the click, so the button acts on the run the view
        // shows then, and does nothing if there is none.
        if (const auto run = view_.eraseRun())
            HyperDeckEraseRunner::shared().stopQueued(run->id);
    });
    connect(copy_, &QToolButton::clicked, this, [this] {
        if (const auto run = view_.eraseRun()) {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(GroupEraseSheet::report(*run));
        }
    });
    connect(earlier_->menu(), &QMenu::aboutToShow, this, &GroupReportCard::fillEarlier);
    connect(close_, &QToolButton::clicked, this, [this] { view_.clearReport(); });
}

void GroupReportCard::fillEarlier()
{
    QMenu *menu = earlier_->menu();
    // Clearing deletes the actions the menu owns, and their connections go with them, so reopening
    // the menu does not pile up entries.
    menu->clear();
    for (const EraseRun &run : HyperDeckEraseRunner::shared().runs(view_.currentGroup().id)) {
        const QString title = run.action + QStringLiteral(" · ") +
            QLocale().toString(run.startedAt.toLocalTime().time(), QLocale::ShortFormat) +
            QStringLiteral(" · ") + run.headline();
        // The id is copied because the action fires after this loop has ended, when the reference
        // to the run is no longer valid.
        const QUuid id = run.id;
        connect(menu->addAction(vtLiteralMnemonics(title)), &QAction::triggered, this,
                [this, id] { view_.setShownRun(id); });
    }
}

void GroupReportCard::showRunCard()
{
    const std::optional<EraseRun> run = view_.eraseRun();
    if (!run)
        return;
    // The same run is updated in place, which keeps its widgets. A card is built anew when the
    // view shows another run, or when the old card is gone and the QPointer has turned null.
    if (runCard_ && runCardID_ == run->id) {
        GroupEraseSheet::updateRunCard(runCard_, *run);
        return;
    }
    // Deleting the old card also takes it out of the holder's layout, so the holder has one card
    // at a time. On the first run the pointer is null and the delete does nothing.
    delete runCard_;
    runCardID_ = run->id;
    runCard_ = GroupEraseSheet::runCard(view_, run->id, runHolder_);
    runHolder_->layout()->addWidget(runCard_);
}

void GroupReportCard::refresh()
{
    const bool run = view_.showsRun();
    // The view can be in run mode and still give no run. shown is then empty, the run tools stay
    // hidden, and the body falls through to the outcomes below.
    const std::optional<EraseRun> shown = run ? view_.eraseRun() : std::nullopt;
    const QList<MemberOutcome> outcomes = view_.outcomes();
    lastCommand_->setVisible(!run);
    eraseRun_->setVisible(run);
    stop_->setVisible(shown && HyperDeckEraseRunner::shared().hasQueued(shown->id));
    copy_->setVisible(shown.has_value());
    // With a single run there is nothing earlier to choose, so the button needs at least two runs
    // in the group.
    earlier_->setVisible(shown && HyperDeckEraseRunner::shared().runs(view_.currentGroup().id).size() >= 2);
    // Visible whenever there is something to dismiss: a run, or at least one answer.
    close_->setVisible(run || !outcomes.isEmpty());
    if (run)
        setTool(close_, QStringLiteral("Close"),
                QStringLiteral(
                    "Close this report. Decks still being erased keep going, and their results go to the "
                    "Log and to each deck's own panel."),
                QStringLiteral("Close the erase report"));
    else
        setTool(close_, QStringLiteral("Clear"), QStringLiteral("Clear this report"),
                QStringLiteral("Clear the last command report"));

    if (shown) {
        showRunCard();
        body_->setCurrentWidget(runHolder_);
        return;
    }
    if (outcomes.isEmpty()) {
        body_->setCurrentWidget(empty_);
        // Drops the old rows even though the list is on a hidden page; with no outcomes left, the
        // list also reports to the shared spinner that nothing is in flight.
        list_->setOutcomes({}, {});
        return;
    }
    body_->setCurrentWidget(report_);
    const DeviceGroupView::Verdict verdict = view_.verdict();
    headline_->setText(verdict.headline);
    // The verdict is text in its status colour: its ink, as every status word.
    vtStatusInk(headline_, verdict.tint);
    // Comes after the headline is set, because showAge() builds the spoken name from the
    // headline's text.
    showActionLine();
    list_->setOutcomes(view_.rankedOutcomes(), view_.doneWord());
}

// The action's title and its age in the footnote style, the dot between them fainter, on one line.
QWidget *GroupReportCard::makeActionLine(QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    const auto part = [line, row](const QString &text, SystemColor hue) {
        auto *label = new QLabel(text, line);
        // Plain text keeps an action title that contains markup characters from being rendered as
        // rich text.
        label->setTextFormat(Qt::PlainText);
        label->setFont(Font::vtFootnote());
        vtForeground(label, hue);
        row->addWidget(label);
        return label;
    };
    actionTitle_ = part(QString(), SystemColor::secondaryLabel);
    actionDot_ = part(QStringLiteral("·"), SystemColor::tertiaryLabel);
    actionAge_ = part(QString(), SystemColor::secondaryLabel);
    // Created after the age label, which it is given. Its callback writes the label and returns
    // the milliseconds to the next change, or nothing when there is no age to count.
    ageTicker_ = new TimeTicker(actionAge_, [this](const QDateTime &now) { return showAge(now); });
    // The stretch takes the spare width, so the three labels stay together at the left.
    row->addStretch(1);
    return line;
}

void GroupReportCard::showActionLine()
{
    const std::optional<GroupAction> action = view_.lastAction();
    const std::optional<QDateTime> at = view_.lastActionAt();
    actionLine_->setVisible(action.has_value());
    actionTitle_->setText(action ? action->title : QString());
    // The dot separates title and age, so both need an action and its time. An action without a
    // time shows its title alone.
    actionDot_->setVisible(action && at);
    actionAge_->setVisible(action && at);
    // The age text is not set here but in showAge(), through the ticker; the title has to be in
    // place first because the spoken name includes it.
    ageTicker_->redraw();
}

// The age keeps itself current: it is drawn again when its count next changes, not only when the
// report does.
std::optional<qint64> GroupReportCard::showAge(const QDateTime &now)
{
    // A time without an action is ignored, so the age cannot appear without a title.
    const std::optional<QDateTime> at = view_.lastAction() ? view_.lastActionAt() : std::nullopt;
    // A time ahead of the clock would give a negative age; it is held at 0 and reads "0 seconds
    // ago".
    const qint64 ms = at ? std::max<qint64>(0, at->msecsTo(now)) : 0;
    actionAge_->setText(at ? elapsed(ms) + QStringLiteral(" ago") : QString());
    const QString spoken = actionAge_->text().isEmpty()
        ? actionTitle_->text()
        : actionTitle_->text() + QStringLiteral(" · ") + actionAge_->text();
    // The parent is the box around headline and action line, so both are read as one phrase. It is
    // renewed with each redraw, which keeps the spoken age equal to the painted one.
    headline_->parentWidget()->setAccessibleName(headline_->text() + QStringLiteral(", ") + spoken);
    if (!at)
        return std::nullopt;
    return TimeTicker::untilNext(ms, TimeTicker::relativeUnitMs(ms));
}

#include "moc_GroupReportCard.cpp"
