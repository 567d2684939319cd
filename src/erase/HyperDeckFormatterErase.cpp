#include "erase/HyperDeckFormatter.h"

#include "core/RouterVendor.h"
#include "core/TextRules.h"

#include <algorithm>
#include <climits>

namespace HyperDeckFormatter {

namespace {

constexpr int fewestSlotsAsked = 16;
constexpr int mostSlotsAsked = 32;

// The reply without surrounding blanks and breaks, its lines joined by line feeds.
QString trimmedReply(const QString &reply)
{
    QStringList lines = nonEmptyLines(reply);
    if (!lines.isEmpty()) {
        lines.first() = trimSpacesAndTabs(lines.first());
        lines.last() = trimSpacesAndTabs(lines.last());
    }
    lines.removeAll(QString());
    return lines.join(u'\n');
}

bool isFailureCode(const std::optional<int> &status)
{
    return status && *status >= 100 && *status <= 199;
}

std::optional<qint64> integerOf(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const qint64 number = text->toLongLong(&ok);
    return ok ? std::optional<qint64>(number) : std::nullopt;
}

QString namespaced(const QString &identifier)
{
    return RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck, identifier).value_or(identifier);
}

Failure refusalOf(const QString &reply)
{
    const QString trimmed = trimmedReply(reply);
    return Failure::of(code(trimmed) == 111 ? Failure::Kind::remoteDisabled : Failure::Kind::refused,
                       trimmed);
}

QString cleanName(const QString &name)
{
    QString cleaned;
    for (const QChar c : name) {
        if (!isLineBreak(c) && c != u':')
            cleaned += c;
    }
    return trimSpacesAndTabs(cleaned);
}

void surveySlot(int u, const QString &reply, Survey &survey)
{
    const QString status = value(QStringLiteral("status"), reply).value_or(QString());
    const QString number = QString::number(u);
    if (status == u"empty")
        return;
    if (status == u"mounting") {
        survey.notReady << QStringLiteral("slot ") + number + QStringLiteral(" is still mounting");
    } else if (status == u"error") {
        survey.notReady << QStringLiteral("slot ") + number + QStringLiteral(" reports an error");
    } else if (status == u"mounted") {
        const std::optional<qint64> id = integerOf(value(QStringLiteral("slot id"), reply));
        const bool known = id &&
            std::any_of(survey.media.cbegin(), survey.media.cend(),
                        [&](const Media &media) { return media.slot == *id; });
        if (!id || *id < INT_MIN || *id > INT_MAX)
            survey.notReady << QStringLiteral("slot ") + number +
                    QStringLiteral(" did not say which slot it is");
        else if (known)
            survey.notReady << QStringLiteral("slot ") + number + QStringLiteral(" answered with slot ") +
                    QString::number(*id) + QStringLiteral(", which has already been surveyed");
        else
            survey.media << Media{int(*id), value(QStringLiteral("volume name"), reply).value_or(QString())};
    } else {
        survey.notReady << QStringLiteral("slot ") + number +
                QStringLiteral(" reports a status this app does not recognise (") + status + u')';
    }
}

} // namespace

Result<void> takeRemote(Session &session)
{
    const QString reply =
        trimmedReply(session.ask(QStringLiteral("remote: override: true"), Timings::askSeconds));
    const std::optional<int> status = code(reply);
    if (!status)
        return std::unexpected(Failure::of(
            Failure::Kind::refused,
            QStringLiteral(
                "it did not answer a request for remote control, so the erase was not attempted")));
    if (isFailureCode(status)) {
        const std::optional<QString> enabled =
            value(QStringLiteral("enabled"), session.ask(QStringLiteral("remote"), Timings::askSeconds));
        if (enabled && enabled->toLower() != u"true")
            return std::unexpected(Failure::of(Failure::Kind::remoteDisabled, reply));
    }
    return {};
}

Result<Survey> surveyMedia(Session &session, const std::optional<QString> &expected)
{
    const QString info = session.ask(QStringLiteral("device info"), Timings::askSeconds);
    if (isFailureCode(code(info)))
        return std::unexpected(Failure::of(Failure::Kind::refused, trimmedReply(info)));
    if (expected && !expected->isEmpty()) {
        const std::optional<QString> uniqueID = value(QStringLiteral("unique id"), info);
        const QString answered = uniqueID
            ? RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck, *uniqueID).value_or(QString())
            : QString();
        const QString wanted = namespaced(*expected);
        if (answered.compare(wanted, Qt::CaseInsensitive) != 0) {
            Failure failure = Failure::of(Failure::Kind::wrongUnit, QString());
            failure.expected = wanted;
            failure.answered = answered;
            return std::unexpected(failure);
        }
    }
    const std::optional<qint64> slotCount = integerOf(value(QStringLiteral("slot count"), info));
    if (!slotCount || *slotCount <= 0)
        return std::unexpected(Failure::of(Failure::Kind::noToken, trimmedReply(info)));
    const int limit = int(std::clamp<qint64>(*slotCount, fewestSlotsAsked, mostSlotsAsked));
    Survey survey;
    survey.scanned = limit;
    for (int u = 1; u <= limit; ++u) {
        const QString reply =
            session.ask(QStringLiteral("slot info: slot id: ") + QString::number(u), Timings::askSeconds);
        if (isFailureCode(code(reply)) || !value(QStringLiteral("status"), reply)) {
            if (u > *slotCount) {
                survey.scanned = u - 1;
                break;
            }
            continue;
        }
        surveySlot(u, reply, survey);
    }
    return survey;
}

Result<QString> prepare(Session &session, int slot, const QString &filesystem, const QString &name)
{
    QString command = QStringLiteral("format: slot id: ") + QString::number(slot) +
        QStringLiteral(" prepare: ") + filesystem;
    if (const QString cleaned = cleanName(name); !cleaned.isEmpty())
        command += QStringLiteral(" name: ") + cleaned;
    QString reply = trimmedReply(session.ask(command, Timings::askSeconds));
    if (isFailureCode(code(reply)))
        return std::unexpected(refusalOf(reply));
    if (const std::optional<QString> token = value(QStringLiteral("token"), reply);
        token && !token->isEmpty())
        return *token;
    // An older deck ends "216 format ready" without a colon and sends its token as the next line,
    // which may arrive on its own read.
    if (code(reply) && nonEmptyLines(reply).size() == 1) {
        const QString next = trimmedReply(session.follow(Timings::askSeconds));
        if (!next.isEmpty() && !opensReply(next))
            reply += u'\n' + next;
    }
    if (const std::optional<QString> token = bareToken(reply))
        return *token;
    return std::unexpected(Failure::of(Failure::Kind::noToken, reply));
}

Result<void> confirm(Session &session, const QString &token)
{
    const QString reply =
        trimmedReply(session.ask(QStringLiteral("format: confirm: ") + token, Timings::confirmSeconds));
    if (isFailureCode(code(reply)))
        return std::unexpected(refusalOf(reply));
    if (reply.startsWith(u'2'))
        return {};
    if (reply.isEmpty())
        return std::unexpected(Failure::of(
            Failure::Kind::refused,
            QStringLiteral(
                "it said nothing at all, so the erase cannot be confirmed and must be treated as not done")));
    return std::unexpected(Failure::of(Failure::Kind::refused, reply));
}

QString greet(Session &session)
{
    QString greeting = session.drain(Timings::greetingSeconds);
    for (int more = 0; more < 3; ++more) {
        const QStringList lines = nonEmptyLines(greeting);
        const bool open = !lines.isEmpty() && trimSpacesAndTabs(lines.first()).endsWith(u':') &&
            !greeting.contains(QStringLiteral("\r\n\r\n"));
        if (!open)
            break;
        const QString extra = session.drain(Timings::greetingMoreSeconds);
        if (extra.isEmpty())
            break;
        greeting += extra;
    }
    session.note(greeting, QStringLiteral("← "));
    return greeting;
}

namespace {

Result<QList<Media>> targetsOf(const EraseOrder &order, const Survey &survey)
{
    if (survey.media.isEmpty()) {
        Failure failure;
        if (!survey.notReady.isEmpty()) {
            failure.kind = Failure::Kind::mediaNotReady;
            failure.texts = survey.notReady;
        } else {
            failure.kind = order.listedClips < 1 ? Failure::Kind::noMedia : Failure::Kind::listedButNoSlot;
            failure.clips = order.listedClips;
            failure.scanned = survey.scanned;
        }
        return std::unexpected(failure);
    }
    QList<Media> targets;
    for (const Media &media : survey.media) {
        if (!order.only || order.only->contains(media.slot))
            targets << media;
    }
    if (targets.isEmpty()) {
        Failure failure{Failure::Kind::slotNotMounted};
        failure.slots = QList<int>(order.only->cbegin(), order.only->cend());
        std::sort(failure.slots.begin(), failure.slots.end());
        for (const Media &media : survey.media)
            failure.mounted << media.slot;
        failure.texts = survey.notReady;
        return std::unexpected(failure);
    }
    return targets;
}

} // namespace

Result<Erasure> eraseAllMedia(const EraseOrder &order, const TranscriptPtr &transcript,
                              const std::function<void(const Phase &)> &progress)
{
    const auto report = [&](const Phase &phase) {
        if (progress)
            progress(phase);
    };
    auto opened = Session::open(order.host, order.port, transcript, order.timings);
    if (!opened)
        return std::unexpected(opened.error());
    Session &session = **opened;
    const QString greeting = greet(session);
    if (isFailureCode(code(greeting)))
        return std::unexpected(Failure::of(Failure::Kind::refused, trimmedReply(greeting)));
    report(Phase{Phase::Kind::takingControl});
    if (auto taken = takeRemote(session); !taken)
        return std::unexpected(taken.error());
    report(Phase{Phase::Kind::askingWhichDisks});
    const Result<Survey> survey = surveyMedia(session, order.expected);
    if (!survey)
        return std::unexpected(survey.error());
    const Result<QList<Media>> targets = targetsOf(order, *survey);
    if (!targets)
        return std::unexpected(targets.error());
    const QString name = order.volumeName ? trimSpacesAndTabs(*order.volumeName) : QString();
    Erasure erasure{{}, survey->notReady};
    for (const Media &target : *targets) {
        report(Phase::erasing(target.slot, int(erasure.erased.size()), int(targets->size())));
        Result<QString> token =
            prepare(session, target.slot, word(order.filesystem), name.isEmpty() ? target.volumeName : name);
        Result<void> done = token ? confirm(session, *token) : Result<void>(std::unexpected(token.error()));
        if (!done) {
            if (erasure.erased.isEmpty())
                return std::unexpected(done.error());
            Failure partial = Failure::of(Failure::Kind::partial, done.error().description());
            partial.slots = erasure.erased;
            return std::unexpected(partial);
        }
        erasure.erased << target.slot;
    }
    report(Phase{Phase::Kind::checking});
    return erasure;
}

} // namespace HyperDeckFormatter
