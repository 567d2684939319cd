/*
 * Keeps a routing table in step with a matrix whose answers to queries carry no output number, so
 * they are matched by order. begin writes the identifying requests and schedules the first poll;
 * ingest passes each finished line through apply to the handler for its kind, and every tie
 * learned ends up in record. Queries and sent ties wait in two queues numbered from one shared
 * counter, which lets an answer to one show that an entry in the other is overdue. Until Connected
 * goes out, changes are stored without being reported one by one.
 */
#include "drivers/router/extron/ExtronSISParser.h"

#include "core/Clock.h"
#include "core/Overloaded.h"
#include "core/TextRules.h"

#include <algorithm>

using namespace ExtronSISLine;

// The configured counts, raised to at least two, serve until the matrix reports its size. Each
// timer is the context of its own connection, so its lambda cannot run once that timer is gone.
ExtronSISParser::ExtronSISParser(const RouterConnection &connection, Emit emit)
    : emit_(std::move(emit))
    , deviceName_(connection.name)
    , sourceCount_(std::max(connection.simSourceCount, 2))
    , destinationCount_(std::max(connection.simDestinationCount, 2))
    , lastInboundMs_(Clock::monotonicMs())
    , settleTimer_(initialPollDelayMs, ClockTimer::Kind::singleShot)
    , noAnswerTimer_(noAnswerDelayMs, ClockTimer::Kind::singleShot)
{
    QObject::connect(&settleTimer_, &ClockTimer::timeout, &settleTimer_, [this] {
        if (settleAction_)
            settleAction_();
    });
    QObject::connect(&noAnswerTimer_, &ClockTimer::timeout, &noAnswerTimer_, [this] { noAnswerCheck(); });
}

void ExtronSISParser::begin()
{
    write(ExtronSIS::verboseModeCommand());
    write(ExtronSIS::informationRequest);
    write(ExtronSIS::partNumberRequest);
    write(ExtronSIS::firmwareRequest);
    sizeAsked_ = true;
    partNumberAsked_ = true;
    // One timer does two jobs: here it delays the first poll, and later finishWhenSettled gives it
    // the action that reports the connection. The action set last is the one that runs.
    settleAction_ = [this] { pollTies(); };
    settleTimer_.start(initialPollDelayMs);
    noAnswerTimer_.start();
}

void ExtronSISParser::ingest(QByteArrayView bytes)
{
    // Counts bytes, not lines: a fragment that completes no line still shows that the connection
    // is alive.
    lastInboundMs_ = Clock::monotonicMs();
    for (const QString &line : reader_.ingest(bytes))
        apply(line);
}

void ExtronSISParser::pollTies()
{
    if (destinationCount_ <= 0)
        return;
    pollAgain_ = false;
    pendingQueries_.clear();
    // Asks for the video tie of each output, then the audio ties: 16 outputs make 32 queries.
    // tieValue relies on the queue having this same order.
    for (int level : {0, 1}) {
        for (int destination = 0; destination < destinationCount_; ++destination)
            query(level, destination);
    }
}

void ExtronSISParser::tie(int source, int destination, const QList<int> &levels)
{
    // The list {0, 1} in either order sends one command for both levels, {1} sends an audio tie,
    // and {0} or an empty list a video tie.
    const bool both = levels.contains(0) && levels.contains(1);
    const int level = levels.value(0, 0) == 1 ? 1 : 0;
    write((both ? ExtronSIS::lineForTieBoth(source, destination)
                : ExtronSIS::lineForTie(source, destination, level))
              .toUtf8());
    if (outstandingTies_.size() >= maxOutstandingTies)
        outstandingTies_.pop_front();
    outstandingTies_.push_back({destination, both ? QList<int>{0, 1} : QList<int>{level}, nextSequence()});
}

bool ExtronSISParser::tiesUnsent()
{
    if (outstandingTies_.empty())
        return false;
    // The queue is emptied before anything is written, so an error arriving later for one of the
    // new queries is not taken for the refusal of one of these ties.
    const std::deque<Tie> unsent = std::exchange(outstandingTies_, {});
    for (const Tie &tie : unsent)
        requery(tie);
    return true;
}

void ExtronSISParser::apply(const QString &line)
{
    const Kind kind = classify(line);
    if (isAnswer(kind))
        sawAnyAnswer_ = true;
    // The generic handler at the end takes the kinds that need no action. A kind added to the
    // variant without a handler of its own lands there silently, with no error from the compiler.
    std::visit(
        Overloaded{
            [this](const PasswordPrompt &) {
                needsPassword_ = true;
                emit_(DriverEvent::Error{
                    deviceName_ +
                    QStringLiteral(
                        " is asking for a password. This app cannot send one to an Extron "
                        "matrix yet — clear the password on the unit, or say so and it can be added.")});
            },
            [this](const ErrorCode &error) { errorCode(error.code); },
            [this](const TiesChanged &) { tiesChanged(); },
            [this](const ExtronSIS::Broadcast &tie) { broadcast(tie); },
            [this](const ExtronSIS::OutIn &tie) { outIn(tie); },
            [this](const ExtronSIS::MatrixSize &size) { information(size); },
            [this](const ExtronSIS::Model &found) { model(found); },
            [this](const TieValue &value) { tieValue(value.value); },
            [](const auto &) {},
        },
        kind);
}

void ExtronSISParser::errorCode(const QString &code)
{
    // This code concerns the connection rather than a command, so it returns before either queue
    // loses an entry.
    if (code == u"E26") {
        emit_(DriverEvent::Error{deviceName_ +
                                 QStringLiteral(" has as many control connections as it accepts (E26). ") +
                                 QStringLiteral("Close another controller's session and try again.")});
        return;
    }
    // A code is digits as long as a line: it goes into the sentence as a name would.
    const QString message = deviceName_ + QStringLiteral(": ") + ExtronSIS::errorMeaning(code) +
        QStringLiteral(" (") + cutDeviceText(code, deviceTextLimit) + QStringLiteral(").");
    if (!outstandingTies_.empty()) {
        // The refusal of a tie: the display showed it ahead of the matrix, so its outputs are read back.
        const Tie refused = outstandingTies_.front();
        outstandingTies_.pop_front();
        emit_(DriverEvent::CommandRefused{message});
        requery(refused);
    } else if (!pendingQueries_.empty()) {
        // A refused query will bring no value. Left in the queue, it would take the next output's
        // answer, and each later value would be recorded one query off.
        pendingQueries_.pop_front();
        emit_(DriverEvent::Status{message});
        pollIfAskedMeanwhile();
    } else {
        emit_(DriverEvent::CommandRefused{message});
    }
}

void ExtronSISParser::broadcast(const ExtronSIS::Broadcast &tie)
{
    for (int destination = 0; destination < destinationCount_; ++destination) {
        for (int level : tie.levels)
            record(level, destination, tie.input);
    }
    finishWhenSettled();
}

// Matching goes by output alone and takes the oldest entry: with two ties to output 3 waiting, the
// first echo removes the earlier one and the second echo the later.
void ExtronSISParser::outIn(const ExtronSIS::OutIn &tie)
{
    // The echo of a tie this program sent answers it; a tie made elsewhere matches none.
    const auto answered = std::find_if(outstandingTies_.begin(), outstandingTies_.end(),
                                       [&](const Tie &sent) { return sent.destination == tie.output; });
    if (answered != outstandingTies_.end())
        outstandingTies_.erase(answered);
    for (int level : tie.levels)
        record(level, tie.output, tie.input < 0 ? std::nullopt : std::optional<int>(tie.input));
    finishWhenSettled();
}

void ExtronSISParser::tiesChanged()
{
    // One poll at a time: however often the matrix says its ties changed while a poll is under
    // way, one more poll follows it, so the lines a router sends never multiply the queries.
    if (!pendingQueries_.empty()) {
        pollAgain_ = true;
        return;
    }
    pollTies();
}

void ExtronSISParser::pollIfAskedMeanwhile()
{
    // The order of the two conditions matters: while queries are still waiting, the exchange is
    // not evaluated and the request for another poll is kept.
    if (pendingQueries_.empty() && std::exchange(pollAgain_, false))
        pollTies();
}

void ExtronSISParser::information(const ExtronSIS::MatrixSize &size)
{
    // Only the answer to this side's request counts, once: a size the matrix repeats or changes
    // unasked would resize the table and poll every output again.
    if (!std::exchange(sizeAsked_, false))
        return;
    // A size given in answer to the size request outranks the one that comes with a part number:
    // once this is set, model leaves the counts alone.
    sized_ = true;
    if (size.inputs <= 0 || size.outputs <= 0 ||
        (size.inputs == sourceCount_ && size.outputs == destinationCount_))
        return;
    sourceCount_ = size.inputs;
    destinationCount_ = size.outputs;
    pollTies();
}

void ExtronSISParser::model(const ExtronSIS::Model &found)
{
    if (!std::exchange(partNumberAsked_, false))
        return;
    model_ = found.name;
    if (sized_ || found.inputs <= 0 || found.outputs <= 0 ||
        (found.inputs == sourceCount_ && found.outputs == destinationCount_))
        return;
    sourceCount_ = found.inputs;
    destinationCount_ = found.outputs;
    pollTies();
}

void ExtronSISParser::tieValue(int value)
{
    if (!pendingQueries_.empty()) {
        // With a tie numbered 40 between queries 39 and 41, the answer to 39 leaves the tie
        // waiting, while the answer to 41 removes it.
        const Query answered = pendingQueries_.front();
        pendingQueries_.pop_front();
        // Answers come in the order the commands went out: a tie sent before this query that
        // is still waiting was answered in words this parser did not read.
        while (!outstandingTies_.empty() && outstandingTies_.front().sequence < answered.sequence)
            outstandingTies_.pop_front();
        record(answered.level, answered.destination, value < 0 ? std::nullopt : std::optional<int>(value));
        pollIfAskedMeanwhile();
    }
    finishWhenSettled();
}

// The one place that writes the routing table. Indexes start at 0, so with 16 sources 15 is stored
// and 16 is ignored; an empty source is stored as not tied.
void ExtronSISParser::record(int level, int destination, std::optional<int> source)
{
    if (destination < 0 || destination >= destinationCount_)
        return;
    if (source && (*source < 0 || *source >= sourceCount_))
        return;
    const std::optional<int> prior = routing_.source(destination, level);
    routing_.set(level, destination, source);
    // A tie read back after a refusal is reported even unchanged: the display showed the refused one.
    const bool correcting = correcting_.remove(correctionKey(level, destination));
    // The correction mark has been removed by now whether or not anything is reported, so it
    // forces at most one event.
    if (connectedEmitted_ && (prior != source || correcting))
        emit_(DriverEvent::RouteChanged{level, destination, source});
}

void ExtronSISParser::requery(const Tie &tie)
{
    if (tie.destination < 0 || tie.destination >= destinationCount_)
        return;
    for (int level : tie.levels) {
        correcting_.insert(correctionKey(level, tie.destination));
        query(level, tie.destination);
    }
}

void ExtronSISParser::query(int level, int destination)
{
    if (pendingQueries_.size() >= maxPendingQueries)
        return;
    // The entry is queued before the command is written, so an answer that arrives during the
    // write would find it. At the limit above neither happens, which keeps queue and commands in
    // step.
    pendingQueries_.push_back({level, destination, nextSequence()});
    write((level == 1 ? ExtronSIS::audioTieQuery(destination) : ExtronSIS::videoTieQuery(destination))
              .toUtf8());
}

void ExtronSISParser::finishWhenSettled()
{
    if (connectedEmitted_)
        return;
    settleAction_ = [this] { settled(); };
    // Each tie answer starts the delay anew, so the state is reported only after 700 ms without
    // another one.
    settleTimer_.start(settleDelayMs);
}

void ExtronSISParser::settled()
{
    if (connectedEmitted_)
        return;
    // Set before the event goes out, so that a tie recorded while a listener handles it is
    // reported as a change of its own.
    connectedEmitted_ = true;
    emit_(DriverEvent::Connected{state()});
}

void ExtronSISParser::noAnswerCheck()
{
    if (connectedEmitted_ || sawAnyAnswer_)
        return;
    emit_(DriverEvent::Error{deviceName_ +
                             QStringLiteral(" answered on this port but said nothing an Extron matrix "
                                            "would say. Check the address and that SIS is on port 23.")});
}

RouterState ExtronSISParser::state() const
{
    RouterState state;
    state.deviceName = model_.isEmpty() ? deviceName_ : model_;
    state.model = model_;
    state.vendor = RouterVendor::extronXTP;
    // Indexes count from 0 and names from 1: index 0 is "IN 1".
    for (int index = 0; index < sourceCount_; ++index)
        state.sources.append(
            Port{index, PortKind::source, QStringLiteral("IN ") + QString::number(index + 1), std::nullopt});
    for (int index = 0; index < destinationCount_; ++index)
        state.destinations.append(Port{index, PortKind::destination,
                                       QStringLiteral("OUT ") + QString::number(index + 1), std::nullopt});
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video},
                    RouterLevel{1, QStringLiteral("Audio"), LevelKind::audio}};
    state.routing = routing_;
    return state;
}

void ExtronSISParser::write(const QByteArray &bytes)
{
    if (send)
        send(bytes);
}
