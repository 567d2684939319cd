#include "drivers/runtime/InterrogatedMatrix.h"

#include "core/Clock.h"

#include <algorithm>

InterrogatedMatrix::InterrogatedMatrix(const RouterConnection &connection, Rules rules, Emit emit)
    : rules_(std::move(rules))
    , emit_(std::move(emit))
    , deviceName_(connection.name)
    , sourceCount_(std::clamp(connection.simSourceCount, 2, rules_.portLimit))
    , destinationCount_(std::clamp(connection.simDestinationCount, 2, rules_.portLimit))
    , finalizeTimer_(rules_.settleMs, ClockTimer::Kind::singleShot)
    , silenceCheck_(rules_.silenceCheckMs, ClockTimer::Kind::singleShot)
{
    routing_.insert(0, QList<int>(destinationCount_, unknown));
    QObject::connect(&finalizeTimer_, &ClockTimer::timeout, &finalizeTimer_, [this] { finalize(); });
    QObject::connect(&silenceCheck_, &ClockTimer::timeout, &silenceCheck_, [this] { checkSilence(); });
}

RouterLevel InterrogatedMatrix::levelNamed(int index)
{
    if (index == 0)
        return RouterLevel{0, QStringLiteral("Video"), LevelKind::video};
    static constexpr LevelKind kinds[] = {LevelKind::video, LevelKind::audio, LevelKind::data,
                                          LevelKind::multi};
    return RouterLevel{index, QStringLiteral("Level ") + QString::number(index + 1), kinds[index % 4]};
}

QString InterrogatedMatrix::matrixSize(int sources, int destinations)
{
    return QString::number(sources) + QChar(0x00D7) + QString::number(destinations);
}

QString InterrogatedMatrix::beyondText(int sources, int destinations)
{
    return QStringLiteral("The device reports ports beyond the configured ") +
        matrixSize(sources, destinations) +
        QStringLiteral(" — increase the matrix size in this router's settings.");
}

void InterrogatedMatrix::expectAnswer(int destination)
{
    rechecks_.insert(destination, Clock::monotonicMs());
}

QMap<int, int> InterrogatedMatrix::routing(int level) const
{
    QMap<int, int> table;
    const auto found = routing_.constFind(level);
    if (found == routing_.cend())
        return table;
    for (int destination = 0; destination < found->size(); ++destination)
        if (const int source = found->at(destination); source != unknown)
            table.insert(destination, source);
    return table;
}

bool InterrogatedMatrix::crosspoint(int level, int destination, int source)
{
    answered_ = true;
    if (level < 0 || level >= rules_.levelLimit)
        return false;
    if (destination >= destinationCount_ || source >= sourceCount_) {
        if (!rangeWarned_) {
            rangeWarned_ = true;
            emit_(DriverEvent::CommandRefused{beyondText(sourceCount_, destinationCount_)});
        }
        return false;
    }
    const auto recheck = rechecks_.constFind(destination);
    const bool forced =
        recheck != rechecks_.cend() && Clock::monotonicMs() - *recheck <= rules_.answerTimeoutMs;
    if (recheck != rechecks_.cend())
        rechecks_.erase(recheck);
    if (!routing_.contains(level)) {
        routing_.insert(level, QList<int>(destinationCount_, unknown));
        if (connectedEmitted_)
            emit_(DriverEvent::StateReplaced{state()});
    }
    int &known = routing_[level][destination];
    if (connectedEmitted_ && !forced && known == source)
        return true;
    known = source;
    if (connectedEmitted_)
        emit_(DriverEvent::RouteChanged{level, destination, source});
    else
        finalizeTimer_.start();
    return true;
}

void InterrogatedMatrix::checkSilence()
{
    if (!connectedEmitted_ && !answered_)
        emit_(DriverEvent::Error{rules_.noProtocolText});
}

void InterrogatedMatrix::finalize()
{
    if (connectedEmitted_)
        return;
    connectedEmitted_ = true;
    emit_(DriverEvent::Connected{state()});
    if (afterConnected)
        afterConnected();
}

RouterState InterrogatedMatrix::state() const
{
    RouterState state;
    state.deviceName = deviceName_;
    state.model = rules_.modelPrefix + QLatin1Char(' ') + matrixSize(sourceCount_, destinationCount_);
    state.vendor = rules_.vendor;
    for (int i = 0; i < sourceCount_; ++i)
        state.sources << Port{i, PortKind::source, QStringLiteral("In ") + QString::number(i + 1),
                              std::nullopt};
    for (int i = 0; i < destinationCount_; ++i)
        state.destinations << Port{i, PortKind::destination, QStringLiteral("Out ") + QString::number(i + 1),
                                   std::nullopt};
    for (auto level = routing_.cbegin(); level != routing_.cend(); ++level) {
        state.levels << levelNamed(level.key());
        for (int destination = 0; destination < level->size(); ++destination)
            if (const int source = level->at(destination); source != unknown)
                state.routing.set(level.key(), destination, source);
    }
    return state;
}
