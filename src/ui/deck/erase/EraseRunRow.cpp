/*
 * Shows one deck's entry of an erase run. show compares the entry with the one on display and has
 * build make the content anew if it differs; otherwise it adjusts just the fold. showTimes then
 * runs on every call, since elapsed and stale times move while the entry stays the same. The
 * labels and buttons live in one content widget that is replaced whole, while the elapsed time and
 * the state symbol are painted directly by paintEvent and the spinner is a lasting child of the
 * row.
 */
#include "ui/deck/erase/EraseRunRow.h"

#include "ui/deck/DeckStyle.h"
#include "ui/deck/erase/EraseRunCard.h"
#include "ui/deck/erase/EraseTimes.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/offload/FoldToggle.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimeZone>

namespace {
constexpr int markWidth = 16;
constexpr int boxHeight = 120;
constexpr int elapsedWidth = 64;

QColor inkOf(SystemColor hue, const DesignEnv &env)
{
    // Status hues take their ink from VTColor for the current scheme; other hues are resolved by
    // the environment.
    const bool status =
        hue == VTColor::online || hue == VTColor::warning || hue == VTColor::fault || hue == VTColor::present;
    return status ? VTColor::ink(hue, env.scheme) : env.color(hue);
}

bool sameShown(const EraseEntry &a, const EraseEntry &b)
{
    // The fields after a == b are compared one by one, so a change to them rebuilds the row
    // whatever the equality of EraseEntry covers.
    return a == b && a.name == b.name && a.host == b.host && a.state.text == b.state.text &&
        a.startedAt == b.startedAt && a.phaseSince == b.phaseSince && a.retracted == b.retracted &&
        a.transcript == b.transcript && a.sealAtPress == b.sealAtPress;
}

} // namespace

EraseRunRow::EraseRunRow(QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    // The left margin of 16 + 8 = 24 px leaves a free column for the symbol or spinner.
    row->setContentsMargins(markWidth + 8, 0, 0, 0);
    row->setSpacing(0);
    spinner_ = new Spinner(markWidth, this);
    spinner_->move(0, 2);
    // The ink is worked out from entry_ when asked for, so the spinner follows the state without
    // being set up again.
    spinner_->setInk(
        [this](const DesignEnv &env) { return inkOf(EraseRunCard::tint(entry_.state.kind), env); });
    spinner_->hide();
    followAppearance(this, [this] { update(); });
}

bool EraseRunRow::show(const EraseEntry &entry, const QDateTime &now, bool open)
{
    const bool rebuild = !built_ || !sameShown(entry, entry_);
    if (rebuild) {
        // entry_ is stored before build because the spinner's ink reads it.
        entry_ = entry;
        build(entry, open);
        built_ = true;
    } else if (fold_ && fold_->isOpen() != open) {
        fold_->setOpen(open);
        box_->setVisible(open);
        copy_->setVisible(open);
    }
    // Must follow build, which clears the elapsed text and makes a new, hidden stale label.
    showTimes(now);
    return rebuild;
}

void EraseRunRow::build(const EraseEntry &entry, bool open)
{
    // Deleting the content widget destroys its children and their connections, so the pointers to
    // optional parts are cleared here and set again just for the parts this entry has.
    delete content_;
    stale_ = reread_ = nullptr;
    elapsedText_.clear();
    fold_ = nullptr;
    box_ = nullptr;
    copy_ = openDeck_ = nullptr;
    content_ = new QWidget(this);
    lines_ = new QVBoxLayout(content_);
    lines_->setContentsMargins(0, 0, 0, 0);
    lines_->setSpacing(2);
    const EraseState::Kind kind = entry.state.kind;
    const SystemColor tint = EraseRunCard::tint(kind);
    symbol_ = EraseRunCard::symbol(kind);
    spinner_->setVisible(symbol_.isEmpty());
    spinner_->update();

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    auto *name = new QLabel(entry.name, content_);
    name->setTextFormat(Qt::PlainText);
    name->setFont(Font::vtBodyEmphasis());
    header->addWidget(name);
    auto *host = new QLabel(entry.host, content_);
    host->setTextFormat(Qt::PlainText);
    host->setFont(Font::vtNumeric());
    host->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DeckStyle::setInk(host, SystemColor::secondaryLabel);
    header->addWidget(host);
    header->addStretch(1);
    // Reserves the 64 px at the right edge where paintEvent draws the elapsed time, so the host
    // text does not run under it.
    if (entry.startedAt)
        header->addSpacing(elapsedWidth);
    lines_->addLayout(header);

    state_ = DeckStyle::footnote(entry.state.text, tint, content_);
    lines_->addWidget(state_);
    // Made for every entry, since showTimes uses it without a null check.
    stale_ = DeckStyle::footnote(QString(), VTColor::warning, content_);
    stale_->setFont(Font::withMonospacedDigits(Font::vtFootnote()));
    stale_->hide();
    lines_->addWidget(stale_);
    if (entry.reread) {
        reread_ = DeckStyle::footnote(QStringLiteral("· ") + *entry.reread,
                                      EraseRunCard::rereadTint(*entry.reread), content_);
        lines_->addWidget(reread_);
    }
    if (entry.retracted) {
        auto *said = DeckStyle::footnote(
            QStringLiteral("said “") + entry.retracted->was + QStringLiteral("” at ") +
                EraseTimes::clock(entry.retracted->at, QLocale(), QTimeZone::systemTimeZone()) +
                QStringLiteral(" and took it back"),
            VTColor::fault, content_);
        QFont struck = said->font();
        struck.setStrikeOut(true);
        said->setFont(struck);
        lines_->addWidget(said);
    }
    // The receipt lines and buttons belong to an entry that is no longer active; an active one
    // shows none of them.
    if (!entry.state.isActive()) {
        auto *press =
            DeckStyle::footnote(EraseRunCard::pressLine(entry), SystemColor::tertiaryLabel, content_);
        press->setFont(Font::withMonospacedDigits(Font::vtFootnote()));
        lines_->addWidget(press);
        lines_->addWidget(
            DeckStyle::footnote(EraseRunCard::typedLine(entry), SystemColor::tertiaryLabel, content_));
        if (!entry.transcript.isEmpty()) {
            fold_ = new FoldToggle(QStringLiteral("Show the exchange"), entry.name,
                                   QStringLiteral("the wire log"), 22, content_);
            // Set before openChanged is connected, so restoring the fold does not report back
            // through onFold.
            fold_->setOpen(open);
            lines_->addWidget(fold_);
            box_ = new QPlainTextEdit(entry.transcript, content_);
            box_->setReadOnly(true);
            box_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            box_->setFont(DeckStyle::monospaced(Font::vtFootnote()));
            box_->setMaximumHeight(boxHeight);
            box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            box_->setAccessibleName(QStringLiteral("The wire log on ") + entry.name);
            DeckStyle::setInk(box_, SystemColor::secondaryLabel);
            box_->setVisible(open);
            lines_->addWidget(box_);
            copy_ = new QPushButton(SymbolIcon::icon(QStringLiteral("doc.on.doc")),
                                    QStringLiteral("Copy Log"), content_);
            copy_->setFlat(true);
            // In a dialog a push button is otherwise auto-default and Return could press it.
            copy_->setAutoDefault(false);
            copy_->setFont(Font::vtFootnote());
            copy_->setVisible(open);
            lines_->addWidget(copy_, 0, Qt::AlignLeft);
            // The handler keeps its own copy, as the entry reference need not outlive this call.
            const QString transcript = entry.transcript;
            connect(copy_, &QPushButton::clicked, this, [transcript] {
                QClipboard *board = QApplication::clipboard();
                board->clear();
                board->setText(transcript);
            });
            const QUuid id = entry.id;
            connect(fold_, &FoldToggle::openChanged, this, [this, id](bool isOpen) {
                box_->setVisible(isOpen);
                copy_->setVisible(isOpen);
                if (onFold)
                    onFold(id, isOpen);
            });
        }
        if (EraseRunCard::offersOpen(kind)) {
            openDeck_ = new QPushButton(QStringLiteral("Open deck"), content_);
            openDeck_->setFlat(true);
            openDeck_->setAutoDefault(false);
            openDeck_->setFont(Font::vtFootnote());
            openDeck_->setAccessibleName(QStringLiteral("Open deck ") + entry.name);
            const QUuid id = entry.id;
            connect(openDeck_, &QPushButton::clicked, this, [this, id] {
                if (onOpen)
                    onOpen(id);
            });
            lines_->addWidget(openDeck_, 0, Qt::AlignLeft);
        }
    }
    layout()->addWidget(content_);
    setAccessibleName(entry.name + QStringLiteral(", ") + entry.state.text);
    update();
}

void EraseRunRow::showTimes(const QDateTime &now)
{
    if (entry_.startedAt) {
        // A finished entry measures to its finish and stands still: 10:00:00 to 10:01:30 stays 90
        // s however late now is.
        const QString text = EraseRunCard::elapsed(*entry_.startedAt, entry_.finishedAt.value_or(now));
        if (text != elapsedText_) {
            elapsedText_ = text;
            // The elapsed time is painted rather than put in a label, so a tick repaints this
            // strip and causes no new layout.
            update(QRect(width() - elapsedWidth, 0, elapsedWidth,
                         QFontMetrics(Font::vtBodyEmphasis()).height() + 4));
        }
    }
    const auto stale = EraseRunCard::staleLine(entry_, now);
    if (stale)
        DeckStyle::setText(stale_, *stale);
    // The two being equal means the label is in the wrong state: hidden with a line to show, or
    // shown without one. isHidden looks at the label's own flag, whereas isVisible would also be
    // false under a hidden parent.
    if (stale_->isHidden() == stale.has_value())
        stale_->setVisible(stale.has_value());
}

void EraseRunRow::paintEvent(QPaintEvent *)
{
    if (!built_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    const QColor ink = inkOf(EraseRunCard::tint(entry_.state.kind), env);
    if (!elapsedText_.isEmpty()) {
        painter.setFont(Font::withMonospacedDigits(Font::vtFootnote()));
        painter.setPen(inkOf(SystemColor::tertiaryLabel, env));
        painter.drawText(
            QRect(width() - elapsedWidth, 0, elapsedWidth, QFontMetrics(Font::vtBodyEmphasis()).height()),
            Qt::AlignRight | Qt::AlignVCenter, elapsedText_);
    }
    const QRectF mark(0, 2, markWidth, markWidth);
    // An empty symbol means the spinner occupies this square; otherwise the symbol is drawn in 14
    // by 14 px, 1 px in from each side.
    if (!symbol_.isEmpty())
        SymbolIcon::paint(painter, mark.adjusted(1, 1, -1, -1), symbol_, ink);
}

#include "moc_EraseRunRow.cpp"
