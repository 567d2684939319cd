/*
 * Builds the report as a list of lines joined at the end: a title with the action and start time,
 * the headline, the decks still holding footage if there are any, then one block per entry in the
 * run's order and a closing note. Locale and time zone are passed down to each clock text, so the
 * whole report uses one pair.
 */
#include "ui/deck/erase/EraseRunReport.h"

#include "erase/EraseLedger.h"
#include "ui/deck/erase/EraseTimes.h"

#include <QLocale>
#include <QStringList>
#include <QTimeZone>

namespace {

const QString indent = QStringLiteral("  ");

void addBlock(QStringList &lines, const EraseEntry &entry, const QLocale &locale, const QTimeZone &zone)
{
    // Without a host the name stands in for it and so appears twice on the line.
    lines << (entry.host.isEmpty() ? entry.name : entry.host) + indent + entry.name;
    lines << indent + entry.state.text;
    if (entry.reread)
        lines << QStringLiteral("  · ") + *entry.reread;
    if (entry.retracted)
        lines << QStringLiteral("  said “") + entry.retracted->was + QStringLiteral("” at ") +
                EraseTimes::clock(entry.retracted->at, locale, zone) + QStringLiteral(" and took it back");
    lines << QStringLiteral("  at the press: ") + entry.sealAtPress;
    lines << indent + EraseRoute::sentence(entry.transport);
    // No answer and an empty list are different facts and get different lines; slots 1 and 2 are
    // written as “1, 2”.
    if (!entry.bays) {
        lines << QStringLiteral("  the deck did not say how many disks are in it");
    } else if (entry.bays->isEmpty()) {
        lines << QStringLiteral("  slots the deck reported: none");
    } else {
        QStringList numbers;
        for (int bay : *entry.bays)
            numbers << QString::number(bay);
        lines << QStringLiteral("  slots the deck reported: ") + numbers.join(QStringLiteral(", "));
    }
    QString typed =
        QStringLiteral("  typed ") + (entry.phraseTyped.isEmpty() ? QStringLiteral("—") : entry.phraseTyped);
    if (entry.forced)
        typed += QStringLiteral(" · overruled by hand");
    typed += QStringLiteral(" · ") + entry.filesystem + QStringLiteral(" · attempt ") +
        QString::number(entry.attempt);
    lines << typed;
    // A finish time is written just as part of the start line, so an entry without a start shows
    // neither.
    if (entry.startedAt) {
        QString times = QStringLiteral("  started ") + EraseTimes::clock(*entry.startedAt, locale, zone);
        if (entry.finishedAt)
            times += QStringLiteral(" · finished ") + EraseTimes::clock(*entry.finishedAt, locale, zone);
        lines << times;
    }
    if (!entry.transcript.isEmpty()) {
        lines << QStringLiteral("  ---- the exchange ----");
        // Blank lines of the exchange are dropped, so they do not split the entry's block.
        for (const QString &line : entry.transcript.split(u'\n', Qt::SkipEmptyParts))
            lines << indent + line;
    }
    lines << QString();
}

} // namespace

namespace EraseRunReport {

QString text(const EraseRun &run, const QLocale &locale, const QTimeZone &zone)
{
    QStringList lines;
    lines << run.action + QStringLiteral(" — ") + EraseTimes::stamp(run.startedAt, locale, zone);
    lines << run.headline();
    lines << QString();
    const QStringList holding = run.stillHoldingFootage();
    if (!holding.isEmpty()) {
        lines << QStringLiteral("Still holding footage: ") + holding.join(QStringLiteral(", "));
        lines << QString();
    }
    for (const EraseEntry &entry : run.rows())
        addBlock(lines, entry, locale, zone);
    lines << QStringLiteral(
        "This report is held in memory only and does not survive a quit. The Log keeps every "
        "verdict and every transcript.");
    return lines.join(u'\n');
}

QString text(const EraseRun &run)
{
    // A default-built QLocale follows the default set for the application, or the system locale if
    // none was set.
    return text(run, QLocale(), QTimeZone::systemTimeZone());
}

} // namespace EraseRunReport
