// Every text a device words reaches the controller through one bound, whatever kind of news
// carries it, and what the controller holds of it (its row's lines, the prompt's detail, the
// route log, the reports) is the bounded copy, its cut shown.
#include "ControllerFixture.h"

#include "core/DriverError.h"
#include "core/TextRules.h"

#include <type_traits>
#include <utility>

namespace {

// Longer than any line a device's reader takes.
const QString &flood()
{
    static const QString text = QStringLiteral("worded ") + QString(1'000'000, u'w');
    return text;
}

struct DeviceTextTest : ControllerFixture {
    using ControllerFixture::routerState;
};

// A state whose every text is the flood.
RouterState floodedState()
{
    RouterState state = DeviceTextTest::routerState();
    state.deviceName = flood();
    state.model = flood();
    for (QList<Port> *side : {&state.sources, &state.destinations}) {
        for (Port &port : *side)
            port.label = flood();
    }
    for (RouterLevel &level : state.levels)
        level.name = flood();
    state.inputStatus.insert(0, InputSignalStatus{true, flood()});
    return state;
}

// One event of each kind, every text it carries the flood. Each kind has an overload of its own,
// so a kind of news added to the driver contract does not build here until it has one.
namespace E = DriverEvent;
E::Status longest(std::type_identity<E::Status>)
{
    return {flood()};
}
E::Connected longest(std::type_identity<E::Connected>)
{
    return {floodedState()};
}
E::StateReplaced longest(std::type_identity<E::StateReplaced>)
{
    return {floodedState()};
}
E::RouteChanged longest(std::type_identity<E::RouteChanged>)
{
    return {0, 1, 2};
}
E::LabelChanged longest(std::type_identity<E::LabelChanged>)
{
    return {PortKind::destination, 1, flood()};
}
E::LockChanged longest(std::type_identity<E::LockChanged>)
{
    return {1, true, true};
}
E::InputStatusChanged longest(std::type_identity<E::InputStatusChanged>)
{
    return {1, InputSignalStatus{true, flood()}};
}
E::MuteChanged longest(std::type_identity<E::MuteChanged>)
{
    return {1, true};
}
// Settings are held within the kind's own settings bound (SettingsTest), a value whole.
E::ConfigurationChanged longest(std::type_identity<E::ConfigurationChanged>)
{
    return {};
}
E::Disconnected longest(std::type_identity<E::Disconnected>)
{
    return {flood()};
}
E::Error longest(std::type_identity<E::Error>)
{
    return {flood()};
}
E::CommandRefused longest(std::type_identity<E::CommandRefused>)
{
    return {flood()};
}
// A count, no text.
E::PartsUnknown longest(std::type_identity<E::PartsUnknown>)
{
    return {1};
}

template <size_t... kind>
std::vector<RouterDriverEvent> everyKind(std::index_sequence<kind...>)
{
    return {RouterDriverEvent(
        longest(std::type_identity<std::variant_alternative_t<kind, RouterDriverEvent>>{}))...};
}

std::vector<RouterDriverEvent> everyKind()
{
    return everyKind(std::make_index_sequence<std::variant_size_v<RouterDriverEvent>>{});
}

// Every reason a driver operation fails, its words the flood.
DriverError longest(std::type_identity<DriverError::Unsupported>)
{
    return DriverError::unsupported(flood());
}
DriverError longest(std::type_identity<DriverError::ProtocolError>)
{
    return DriverError::protocolError(flood());
}
DriverError longest(std::type_identity<DriverError::Transport>)
{
    return DriverError::transport(flood());
}
DriverError longest(std::type_identity<DriverError::NotConnected>)
{
    return DriverError::notConnected();
}
DriverError longest(std::type_identity<DriverError::Other>)
{
    return DriverError::other(flood());
}

template <size_t... reason>
std::vector<DriverError> everyReason(std::index_sequence<reason...>)
{
    using Reason = decltype(DriverError::reason);
    return {longest(std::type_identity<std::variant_alternative_t<reason, Reason>>{})...};
}

// What the controller holds that the operator reads: the lines of its row and prompt and what the
// report button carries, each a sentence or a name.
std::vector<QString> heldSentences(const RouterController &controller)
{
    std::vector<QString> held{controller.statusMessage()};
    for (const std::optional<QString> *text :
         {&controller.lastError(), &controller.lostBecause(), &controller.lastDialFailure()}) {
        if (*text)
            held.push_back(**text);
    }
    if (const auto *failed = std::get_if<ConnectionStatus::Failed>(&controller.status().value))
        held.push_back(failed->message);
    if (controller.lastReportable())
        held.push_back(controller.lastReportable()->message);
    const RouterState &state = controller.state();
    held.push_back(state.deviceName);
    held.push_back(state.model);
    for (const QList<Port> *side : {&state.sources, &state.destinations}) {
        for (const Port &port : *side)
            held.push_back(port.label);
    }
    for (const RouterLevel &level : state.levels)
        held.push_back(level.name);
    for (const InputSignalStatus &status : state.inputStatus)
        held.push_back(status.format.value_or(QString()));
    return held;
}

} // namespace

TEST_F(DeviceTextTest, EveryKindOfNewsIsHeldWithinWhatTheOperatorReads)
{
    for (const RouterDriverEvent &event : everyKind()) {
        SCOPED_TRACE(event.index());
        rebuild();
        connectWith();
        driver->say(event);
        // The same news again once the session is lost: a reason, an error and a refusal are
        // each kept in a place of their own then.
        driver->say(DriverEvent::Disconnected{});
        driver->say(event);
        for (const QString &text : heldSentences(*controller)) {
            EXPECT_LE(text.size(), deviceMessageLimit);
            if (text.size() > deviceTextLimit) {
                EXPECT_TRUE(text.endsWith(QChar(0x2026))) << "a sentence cut is shown cut";
            }
        }
        // An entry of the route log frames what it keeps in words of its own.
        for (const RouteLog::Entry &entry : controller->routeLog().entries()) {
            for (const QString &text : {entry.body(), entry.sentence(), entry.searchKey()})
                EXPECT_LE(text.size(), 2 * deviceMessageLimit);
        }
    }
}

TEST(DeviceText, EveryReasonADriverGivesReadsWithinALine)
{
    using Reason = decltype(DriverError::reason);
    for (const DriverError &error : everyReason(std::make_index_sequence<std::variant_size_v<Reason>>{})) {
        const QString text = error.text();
        EXPECT_LE(text.size(), deviceMessageLimit) << error.reason.index();
        if (!std::holds_alternative<DriverError::NotConnected>(error.reason)) {
            EXPECT_TRUE(text.endsWith(QChar(0x2026))) << error.reason.index();
        }
    }
}

// The cut never splits a character written as two code units, and a text within the bound is kept
// as it came.
TEST(DeviceText, ACutKeepsEveryCharacterWhole)
{
    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E");
    const QString text = QString(deviceMessageLimit - 2, u'a') + clef + QStringLiteral("tail");
    const QString cut = cutDeviceText(text);
    EXPECT_EQ(cut, QString(deviceMessageLimit - 2, u'a') + QChar(0x2026));
    EXPECT_EQ(cutDeviceText(QString(deviceMessageLimit, u'a')), QString(deviceMessageLimit, u'a'));
    EXPECT_EQ(cutDeviceText(QString(300, u'a'), deviceTextLimit).size(), deviceTextLimit);
}
