#include "links/engine/LinkEngine.h"

#include "control/RouterController.h"
#include "core/CameraRig.h"
#include "core/RunDetached.h"
#include "core/Sleep.h"
#include "core/TextRules.h"
#include "links/PanasonicCameraTally.h"
#include "registry/ConnectionStore.h"

#include <algorithm>

namespace {

bool hasAddress(const CameraEndpoint &camera)
{
    return !trimSpacesAndTabs(camera.host).isEmpty();
}

QList<CameraEndpoint> addressed(const RouterConnection &rig)
{
    QList<CameraEndpoint> cameras = rig.cameraEndpoints();
    cameras.removeIf([](const CameraEndpoint &camera) { return !hasAddress(camera); });
    return cameras;
}

const RouterConnection *findRecord(const ConnectionStore &registry, const QUuid &id)
{
    const QList<RouterConnection> &connections = registry.connections();
    const auto it = std::find_if(connections.begin(), connections.end(),
                                 [&](const RouterConnection &record) { return record.id == id; });
    return it == connections.end() ? nullptr : &*it;
}

QString lamps(qint64 count)
{
    return QString::number(count) + (count == 1 ? QStringLiteral(" lamp") : QStringLiteral(" lamps"));
}

} // namespace

QSet<QString> LinkEngine::litAddresses(const QUuid &rig, bool red) const
{
    return lit_.value(TallyKey{rig, red});
}

void LinkEngine::setTally(const QUuid &rig, std::optional<qint64> live, bool red, const DeviceLink &link,
                          ConnectionStore &registry, std::optional<qint64> unmapped, bool announce)
{
    const RouterConnection *record = findRecord(registry, rig);
    if (!record) {
        this->record(link, QStringLiteral("The PTZ rig this link points at no longer exists."), true);
        return;
    }
    if (record->vendor == RouterVendor::panasonicCamera)
        planPanasonic(*record, live, red, link, unmapped, announce);
    else if (record->vendor == RouterVendor::simulator)
        showSimulated(*record, live, red, link, registry);
    else
        explainUnlightable(*record, link);
}

void LinkEngine::planPanasonic(const RouterConnection &rig, std::optional<qint64> live, bool red,
                               const DeviceLink &link, std::optional<qint64> unmapped, bool announce)
{
    toldUnlightable_.remove(rig.id);
    const QList<CameraEndpoint> cameras = addressed(rig);
    if (cameras.isEmpty()) {
        record(link, rig.name + QStringLiteral(" has no camera addresses."), true);
        return;
    }
    const std::optional<qint64> lit = TallyPlan::lit(live, cameras);
    QList<TallyPlan::Lamp> plan = TallyPlan::lamps(cameras, lit);
    const TallyKey key{rig.id, red};
    QSet<QString> planned;
    for (const TallyPlan::Lamp &lamp : std::as_const(plan))
        planned.insert(lamp.address);
    QStringList leftovers;
    for (const QString &address : lit_.value(key)) {
        if (!planned.contains(address))
            leftovers.append(address);
    }
    leftovers.sort();
    for (const QString &address : std::as_const(leftovers))
        plan.append(TallyPlan::Lamp{0, address, false});
    QSet<QString> on;
    for (const TallyPlan::Lamp &lamp : std::as_const(plan)) {
        if (lamp.on)
            on.insert(lamp.address);
    }
    lit_.insert(key, on);
    startSending(key, plan, link);
    if (announce)
        record(link, TallyPlan::sentence(red, lit, live, unmapped, rig.name, cameras.size()), false);
}

void LinkEngine::startSending(const TallyKey &key, QList<TallyPlan::Lamp> plan, const DeviceLink &link)
{
    if (const auto running = tallyTasks_.constFind(key); running != tallyTasks_.cend())
        running->cancel();
    const CancelToken token;
    tallyTasks_.insert(key, token);
    runDetached(sendLamps(this, token, std::move(plan), key.red, link));
}

void LinkEngine::showSimulated(const RouterConnection &rig, std::optional<qint64> live, bool red,
                               const DeviceLink &link, ConnectionStore &registry)
{
    auto *heads = dynamic_cast<CameraRig *>(registry.controller(rig)->driver());
    const QList<int> numbers = heads ? heads->simulatedHeads() : QList<int>{};
    const CameraState::Tally shown = red ? CameraState::Tally::program : CameraState::Tally::preview;
    for (int number : numbers)
        heads->setSimulatedTally(number, live && *live == number ? shown : CameraState::Tally::off);
    if (numbers.isEmpty()) {
        record(link, rig.name + QStringLiteral(" has no cameras to light."), false);
        return;
    }
    const QString line = live ? (red ? QStringLiteral("Red") : QStringLiteral("Green")) +
            QStringLiteral(" tally → camera ") + QString::number(*live)
                              : QStringLiteral("All ") +
            (red ? QStringLiteral("red") : QStringLiteral("green")) + QStringLiteral(" lamps cleared");
    record(link, line + QStringLiteral(" (simulated — nothing sent to the network)."), false);
}

void LinkEngine::explainUnlightable(const RouterConnection &rig, const DeviceLink &link)
{
    if (toldUnlightable_.contains(rig.id))
        return;
    toldUnlightable_.insert(rig.id);
    const std::optional<PTZModel> model = rig.describedModel();
    const QString kind = model ? model->label : RouterVendors::displayName(rig.vendor);
    record(link,
           rig.name + QStringLiteral(" is ") + kind +
               QStringLiteral(
                   ", and this app can only light a Panasonic AW camera's lamp over the network. Sony's "
                   "VISCA tally command is documented but its data byte is not, and this app does not "
                   "send bytes it cannot quote — so nothing was sent rather than something guessed."),
           true);
}

QString LinkEngine::lampFailure(const TallyPlan::Lamp &lamp, bool red, const QString &answer,
                                bool refused) const
{
    const QString number = QString::number(lamp.number);
    if (!refused) {
        if (lamp.number < 1)
            return QStringLiteral("Couldn't reach ") + lamp.address +
                QStringLiteral(" to put out a lamp left on it.");
        return QStringLiteral("Couldn't reach camera ") + number + QStringLiteral(" at ") + lamp.address +
            u'.';
    }
    if (lamp.number == 0)
        return lamp.address +
            QStringLiteral(" refused the command to put out a lamp left on it — it answered ") + answer +
            u'.';
    if (red)
        return QStringLiteral("Camera ") + number + QStringLiteral(" at ") + lamp.address +
            QStringLiteral(" refused red tally — it answered ") + answer +
            QStringLiteral(". Neither tally command in Panasonic's specification is supported by this body.");
    return QStringLiteral("Camera ") + number + QStringLiteral(" at ") + lamp.address +
        QStringLiteral(" refused green tally — it answered ") + answer +
        QStringLiteral(". Panasonic documents no other way to set the preview lamp over IP, so this camera "
                       "cannot show it.");
}

QCoro::Task<> LinkEngine::sendLamps(QPointer<LinkEngine> engine, CancelToken token,
                                    QList<TallyPlan::Lamp> plan, bool red, DeviceLink link)
{
    for (const TallyPlan::Lamp &lamp : std::as_const(plan)) {
        if (token.isCancelled())
            co_return;
        const PanasonicCameraTally::Answer answer =
            co_await PanasonicCameraTally::set(lamp.address, red, lamp.on, token);
        if (token.isCancelled())
            co_return;
        if (std::holds_alternative<PanasonicCameraTally::Done>(answer) || !engine)
            continue;
        const auto *refused = std::get_if<PanasonicCameraTally::Refused>(&answer);
        engine->record(link, engine->lampFailure(lamp, red, refused ? refused->text : QString(), refused),
                       true);
    }
}

void LinkEngine::clearLamps(const DeviceLink &link, ConnectionStore &registry, const QString &reason)
{
    const std::optional<DeviceLink::TallyLamp> lamp = link.tallyLamp();
    if (!lamp)
        return;
    const RouterConnection *rig = findRecord(registry, lamp->rig);
    if (!rig || (rig->vendor != RouterVendor::panasonicCamera && rig->vendor != RouterVendor::simulator))
        return;
    note(reason + QStringLiteral(" — clearing “") + link.name + QStringLiteral("”'s lamps."));
    setTally(lamp->rig, std::nullopt, lamp->red, link, registry, std::nullopt, true);
}

void LinkEngine::clearAllLamps(ConnectionStore &registry)
{
    QList<ClearTarget> targets;
    QStringList unlightable;
    QSet<QString> addresses;
    for (const RouterConnection &record : registry.connections()) {
        if (record.vendor == RouterVendor::viscaCamera)
            unlightable.append(record.name);
        if (record.vendor != RouterVendor::panasonicCamera)
            continue;
        for (const CameraEndpoint &camera : addressed(record)) {
            targets.append(ClearTarget{
                record.name + QStringLiteral(" camera ") + QString::number(camera.number), camera.host});
            addresses.insert(camera.host);
        }
    }
    QStringList leftovers;
    for (const QSet<QString> &on : std::as_const(lit_)) {
        for (const QString &address : on) {
            if (!addresses.contains(address) && !leftovers.contains(address))
                leftovers.append(address);
        }
    }
    leftovers.sort();
    for (const QString &address : std::as_const(leftovers))
        targets.append(ClearTarget{address, address});
    if (targets.isEmpty()) {
        note(unlightable.isEmpty()
                 ? QStringLiteral("No camera with an address to clear.")
                 : QStringLiteral("Nothing to clear — ") + unlightable.join(QStringLiteral(", ")) +
                     QStringLiteral(" cannot be lit by this app, so it has nothing lit."));
        return;
    }
    note(QStringLiteral("Clearing ") + QString::number(targets.size()) +
         (targets.size() == 1 ? QStringLiteral(" lamp…") : QStringLiteral(" lamps…")));
    if (testTask_)
        testTask_->cancel();
    // A plan still sending could light a lamp after the off commands below.
    for (const CancelToken &sending : std::as_const(tallyTasks_))
        sending.cancel();
    tallyTasks_.clear();
    lit_.clear();
    if (clearTask_)
        clearTask_->cancel();
    clearTask_ = CancelToken();
    runDetached(clearEverything(this, *clearTask_, targets));
}

QCoro::Task<> LinkEngine::clearEverything(QPointer<LinkEngine> engine, CancelToken token,
                                          QList<ClearTarget> targets)
{
    QStringList exceptions;
    for (const ClearTarget &target : std::as_const(targets)) {
        if (token.isCancelled())
            co_return;
        const auto red = co_await PanasonicCameraTally::set(target.address, true, false, token);
        if (token.isCancelled())
            co_return;
        co_await PanasonicCameraTally::set(target.address, false, false, token);
        if (token.isCancelled())
            co_return;
        if (!std::holds_alternative<PanasonicCameraTally::Done>(red))
            exceptions.append(target.label);
    }
    if (!engine)
        co_return;
    engine->note(exceptions.isEmpty()
                     ? QStringLiteral("All lamps cleared.")
                     : QStringLiteral("Cleared, except: ") + exceptions.join(QStringLiteral(", ")) + u'.');
}

void LinkEngine::testLamps(const DeviceLink &link, ConnectionStore &registry)
{
    const std::optional<DeviceLink::TallyLamp> lamp = link.tallyLamp();
    if (!lamp) {
        record(link, QStringLiteral("This link does not light a tally lamp."), true);
        return;
    }
    const RouterConnection *rig = findRecord(registry, lamp->rig);
    if (!rig) {
        record(link, QStringLiteral("The PTZ rig this link points at no longer exists."), true);
        return;
    }
    QList<qint64> numbers;
    for (const CameraEndpoint &camera : addressed(*rig))
        numbers.append(camera.number);
    if (numbers.isEmpty()) {
        record(link, rig->name + QStringLiteral(" has no camera addresses to test."), true);
        return;
    }
    record(link,
           QStringLiteral("Testing ") + lamps(numbers.size()) + QStringLiteral(" on ") + rig->name +
               QStringLiteral(" — each comes on for a moment, in turn."),
           false);
    if (testTask_)
        testTask_->cancel();
    testTask_ = CancelToken();
    runDetached(runTest(this, &registry, *testTask_, link, lamp->rig, lamp->red, numbers));
}

QCoro::Task<> LinkEngine::runTest(QPointer<LinkEngine> engine, QPointer<ConnectionStore> registry,
                                  CancelToken token, DeviceLink link, QUuid rig, bool red,
                                  QList<qint64> numbers)
{
    for (qint64 number : std::as_const(numbers)) {
        if (token.isCancelled() || !engine || !registry)
            co_return;
        engine->setTally(rig, number, red, link, *registry, std::nullopt, true);
        co_await sleepFor(testStepMs, token);
    }
    if (token.isCancelled() || !engine || !registry)
        co_return;
    engine->setTally(rig, std::nullopt, red, link, *registry, std::nullopt, false);
    engine->record(link, QStringLiteral("Test finished — all lamps cleared."), false);
}
