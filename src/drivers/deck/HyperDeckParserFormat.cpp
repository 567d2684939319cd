// The follow-up of a two-step format inside a live session: confirming with the deck's token
// while the prepare is fresh, keeping the transcript, and checking the erased slot's clip list.
#include "drivers/deck/HyperDeckParser.h"

#include "core/Clock.h"
#include "core/TextRules.h"
#include "drivers/deck/DeckSettingsKeys.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "erase/HyperDeckFormatter.h"

using namespace DeckSettingsKeys;

namespace {

constexpr qsizetype logShown = 40;

} // namespace

std::optional<QString> HyperDeckParser::formatToken(const QStringList &reply)
{
    for (qsizetype i = 1; i < reply.size(); ++i) {
        if (!reply.at(i).startsWith(QStringLiteral("token:"), Qt::CaseInsensitive))
            continue;
        const QStringView token =
            trimSpacesAndTabs(QStringView(reply.at(i)).mid(reply.at(i).indexOf(u':') + 1));
        if (token.isEmpty())
            return std::nullopt;
        return keep(formatTokenValue, token);
    }
    // A word alone on a line is a token only in the deck's answer to a prepare: a storage answer
    // naming one share ("studio-nas") must never be confirmed as one.
    if (replyName(reply.first()) != u"format ready")
        return std::nullopt;
    qsizetype bare = 0;
    for (qsizetype i = 1; i < reply.size() && bare < 2; ++i) {
        if (!reply.at(i).contains(u':') && !reply.at(i).trimmed().isEmpty())
            ++bare;
    }
    if (bare != 1)
        return std::nullopt;
    const std::optional<QString> token = HyperDeckFormatter::bareToken(reply.join(u'\n'));
    return token ? keep(formatTokenValue, *token) : std::nullopt;
}

bool HyperDeckParser::answersAnotherCommand(const QString &statusLine)
{
    static const QStringList names{QStringLiteral("transport info"),
                                   QStringLiteral("slot info"),
                                   QStringLiteral("clips info"),
                                   QStringLiteral("clips count"),
                                   QStringLiteral("configuration"),
                                   QStringLiteral("remote info"),
                                   QStringLiteral("device info"),
                                   QStringLiteral("connection info"),
                                   QStringLiteral("notify"),
                                   QStringLiteral("disk list"),
                                   QStringLiteral("external drive info"),
                                   QStringLiteral("nas discovered"),
                                   QStringLiteral("nas list"),
                                   QStringLiteral("nas selected"),
                                   QStringLiteral("commands"),
                                   QStringLiteral("timeline"),
                                   QStringLiteral("playrange info"),
                                   QStringLiteral("dynamic range")};
    qsizetype at = 0;
    while (at < statusLine.size() && statusLine.at(at).isDigit())
        ++at;
    while (at < statusLine.size() && statusLine.at(at) == u' ')
        ++at;
    const QString rest = statusLine.mid(at).toLower();
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString &name) { return rest.startsWith(name); });
}

void HyperDeckParser::noteFormatSent(const QString &line)
{
    if (!formatStep_)
        formatLog_.clear();
    logLine(QStringLiteral("→ ") + line);
    if (const qsizetype at = line.indexOf(QStringLiteral("slot id:")); at >= 0) {
        const QList<QStringView> pieces = QStringView(line).mid(at + 8).split(u' ', Qt::SkipEmptyParts);
        formatSlot_ = pieces.isEmpty() ? std::nullopt : HyperDeckConfig::wholeNumber(pieces.first());
    }
    if (line.startsWith(QStringLiteral("format: confirm:"))) {
        formatStep_ = FormatStep::confirm;
        awaitingFormatSettle_ = true;
        set(DeckSettingsKeys::formatToken, QString());
        set(formatOutcome, QStringLiteral("Confirm sent — waiting for the deck"));
    } else {
        formatStep_ = FormatStep::prepare;
        formatArmed_ = ArmedFormat{formatSlot_.value_or(0), Clock::now().addMSecs(formatArmMs)};
        set(formatOutcome, QStringLiteral("Prepare sent — waiting for a token"));
    }
    publishFormatLog();
    publish();
}

bool HyperDeckParser::noteFormatReply(const QStringList &reply, int code)
{
    if (!formatStep_ || answersAnotherCommand(reply.first()))
        return false;
    const bool accepted = code >= 200 && code <= 299;
    const std::optional<QString> token = formatToken(reply);
    if (*formatStep_ == FormatStep::confirm && accepted) {
        logReceived(reply);
        endFormat();
        confirmAccepted(cutDeviceText(reply.first()));
    } else if (*formatStep_ == FormatStep::prepare && token) {
        logReceived(reply);
        tokenArrived(*token);
    } else if (code >= 100 && code <= 199) {
        logReceived(reply);
        endFormat();
        set(formatOutcome,
            QStringLiteral("The deck refused: ") + failureText(cutDeviceText(reply.first())) +
                QStringLiteral(". Nothing was erased."));
        publishFormatLog();
    } else if (*formatStep_ == FormatStep::prepare && accepted) {
        logReceived(reply);
        endFormat();
        set(formatOutcome,
            QStringLiteral("The deck answered the prepare with “") + cutDeviceText(reply.first()) +
                QStringLiteral("” and no token, so nothing can be confirmed and "
                               "nothing was erased."));
        publishFormatLog();
    } else {
        return false;
    }
    return true;
}

void HyperDeckParser::confirmAccepted(const QString &statusLine)
{
    const std::optional<qint64> active = activeSlot();
    if (!formatSlot_ || !active || *active == *formatSlot_) {
        formatVerdictPending_ = true;
        formatVerdictReads_ = 0;
        set(formatOutcome,
            QStringLiteral("The deck confirmed the erase (") + statusLine +
                QStringLiteral(") — checking the disk…"));
        verdictFirstRead_.start();
        verdictSecondRead_.start();
        verdictGiveUp_.start();
    } else {
        set(formatOutcome,
            QStringLiteral("The deck confirmed erasing slot ") + QString::number(*formatSlot_) +
                QStringLiteral(" (") + statusLine + QStringLiteral("). The clip list shown is slot ") +
                QString::number(*active) + QStringLiteral("'s, so it does not change."));
    }
    publishFormatLog();
}

void HyperDeckParser::tokenArrived(const QString &token)
{
    if (formatArmed_ && Clock::now() < formatArmed_->until && !token.isEmpty()) {
        formatArmed_.reset();
        set(formatOutcome, QStringLiteral("Token received — confirming"));
        const QString confirm = QStringLiteral("format: confirm: ") + token;
        sendLine(confirm);
        noteFormatSent(confirm);
        return;
    }
    endFormat();
    set(formatOutcome,
        token.isEmpty() ? QStringLiteral("The deck answered the prepare with an empty token, so "
                                         "nothing could be confirmed and nothing was erased.")
                        : QStringLiteral("The deck's token arrived too late to be used, so nothing was "
                                         "erased. Press Erase again."));
    publishFormatLog();
    publish();
}

void HyperDeckParser::settleCheck(qint64 slot, const std::optional<QString> &status)
{
    if (formatSlot_ && *formatSlot_ != slot)
        return;
    if (!status || *status == u"mounting")
        return;
    awaitingFormatSettle_ = false;
    sendLine(QStringLiteral("clips get"));
}

void HyperDeckParser::runVerdict(qsizetype clipCount, bool anyLine)
{
    const std::optional<qint64> active = activeSlot();
    if (formatSlot_ && (!active || *active != *formatSlot_))
        return;
    QString entry = QStringLiteral("← clip count after confirm: ") + QString::number(clipCount);
    if (!anyLine)
        entry += QStringLiteral(" (deck answered 107 timeline empty)");
    logLine(entry);
    if (clipCount > 0 && formatVerdictReads_ > 0) {
        formatVerdictPending_ = false;
        set(formatOutcome,
            QStringLiteral("The deck answered 200 ok, but its clip list still has ") +
                QString::number(clipCount) +
                (clipCount == 1 ? QStringLiteral(" clip") : QStringLiteral(" clips")) +
                QStringLiteral(" — the disk was NOT erased. Copy the log and send it."));
    } else if (clipCount == 0) {
        formatVerdictPending_ = false;
        set(formatOutcome,
            QStringLiteral("Erased — the deck's clip list for slot ") + formatSlotText() +
                QStringLiteral(" is empty."));
    }
    formatVerdictReads_ = formatVerdictPending_ ? formatVerdictReads_ + 1 : 0;
    if (!formatVerdictPending_)
        verdictGiveUp_.stop();
    publishFormatLog();
}

void HyperDeckParser::verdictRead()
{
    if (formatVerdictPending_)
        sendLine(QStringLiteral("clips get"));
}

// A verdict that never sees a clip list of the erased slot would otherwise hold the timeline
// watch off for the rest of the session.
void HyperDeckParser::verdictGiveUp()
{
    if (!formatVerdictPending_)
        return;
    formatVerdictPending_ = false;
    formatVerdictReads_ = 0;
    set(formatOutcome,
        QStringLiteral("The deck confirmed the erase, but its clip list for slot ") + formatSlotText() +
            QStringLiteral(" could not be read to check it."));
    publishFormatLog();
    publish();
}

void HyperDeckParser::endFormat()
{
    formatStep_.reset();
    formatArmed_.reset();
}

void HyperDeckParser::logReceived(const QStringList &reply)
{
    for (const QString &line : reply)
        logLine(QStringLiteral("← ") + cutDeviceText(line, deviceMessageLimit - 2));
}

void HyperDeckParser::logLine(const QString &line)
{
    formatLog_.append(cutDeviceText(line));
    if (formatLog_.size() > logShown)
        formatLog_.removeFirst();
}

void HyperDeckParser::publishFormatLog()
{
    set(formatLog, formatLog_.join(u'\n'));
}

QString HyperDeckParser::formatSlotText() const
{
    return formatSlot_ ? QString::number(*formatSlot_) : QStringLiteral("?");
}
