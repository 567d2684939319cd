#include "links/DeviceLink.h"

#include "core/JsonFields.h"
#include "core/Overloaded.h"

namespace {

const QString oneKeyError = QStringLiteral("Invalid number of keys found, expected one.");

Json::Result<QJsonObject> requiredObject(const QJsonObject &object, QLatin1StringView key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::unexpected(Json::missingKey(key));
    if (!value.isObject())
        return std::unexpected(Json::wrongType(key, QLatin1StringView("an object")));
    return value.toObject();
}

// A member name holding a whole number in decimal with an optional sign.
std::optional<qint64> decimalKey(const QString &text)
{
    const qsizetype digitsFrom =
        text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (text.size() == digitsFrom)
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

Json::Result<QMap<qint64, qint64>> readMap(const QJsonValue &value, QLatin1StringView key)
{
    if (!value.isObject())
        return std::unexpected(Json::wrongType(key, QLatin1StringView("an object of whole numbers")));
    const QJsonObject object = value.toObject();
    QMap<qint64, qint64> map;
    for (auto member = object.begin(); member != object.end(); ++member) {
        const std::optional<qint64> entryKey = decimalKey(member.key());
        const std::optional<qint64> entry = Json::integer(member.value());
        if (!entryKey || !entry)
            return std::unexpected(
                QStringLiteral("The entry \"%1\" of \"%2\" is not a whole number under a whole-number key.")
                    .arg(member.key(), key));
        map.insert(*entryKey, *entry);
    }
    return map;
}

QJsonObject writeMap(const QMap<qint64, qint64> &map)
{
    QJsonObject object;
    for (auto entry = map.begin(); entry != map.end(); ++entry)
        object.insert(QString::number(entry.key()), entry.value());
    return object;
}

// The single member of a case object that names a case, with its payload.
Json::Result<std::pair<QString, QJsonObject>> caseOf(const QJsonObject &object, const QStringList &caseNames,
                                                     QLatin1StringView key)
{
    QString found;
    int count = 0;
    for (const QString &name : caseNames) {
        if (object.contains(name)) {
            found = name;
            ++count;
        }
    }
    if (count != 1)
        return std::unexpected(oneKeyError);
    const QJsonValue payload = object.value(found);
    if (!payload.isObject())
        return std::unexpected(QStringLiteral("The \"%1\" case of \"%2\" is not an object.").arg(found, key));
    return std::pair{found, payload.toObject()};
}

Json::Result<DeviceLink::Trigger> readTrigger(const QJsonObject &object)
{
    static const QStringList names{QStringLiteral("controllerSelection"), QStringLiteral("switcherProgram"),
                                   QStringLiteral("switcherPreview")};
    auto found = caseOf(object, names, QLatin1StringView("trigger"));
    if (!found)
        return std::unexpected(found.error());
    auto device = Json::requiredUuid(found->second, QLatin1StringView("device"));
    if (!device)
        return std::unexpected(device.error());
    if (found->first == names.at(0))
        return DeviceLink::ControllerSelection{*device};
    if (found->first == names.at(1))
        return DeviceLink::SwitcherProgram{*device};
    return DeviceLink::SwitcherPreview{*device};
}

Json::Result<DeviceLink::Action> readAction(const QJsonObject &object)
{
    static const QStringList names{QStringLiteral("route"), QStringLiteral("cameraTallyProgram"),
                                   QStringLiteral("cameraTallyPreview"),
                                   QStringLiteral("selectOnController")};
    auto found = caseOf(object, names, QLatin1StringView("action"));
    if (!found)
        return std::unexpected(found.error());
    const QJsonObject &payload = found->second;
    if (found->first == names.at(0)) {
        Json::Fields fields;
        const auto device = fields(Json::requiredUuid(payload, QLatin1StringView("device")));
        const auto destination = fields(Json::requiredInteger(payload, QLatin1StringView("destination")));
        const auto level = fields(Json::requiredInteger(payload, QLatin1StringView("level")));
        if (!fields)
            return fields.failure();
        return DeviceLink::Route{device, destination, level};
    }
    const bool isRig = found->first == names.at(1) || found->first == names.at(2);
    auto target = Json::requiredUuid(payload, isRig ? QLatin1StringView("rig") : QLatin1StringView("device"));
    if (!target)
        return std::unexpected(target.error());
    if (found->first == names.at(1))
        return DeviceLink::CameraTallyProgram{*target};
    if (found->first == names.at(2))
        return DeviceLink::CameraTallyPreview{*target};
    return DeviceLink::SelectOnController{*target};
}

QJsonObject caseObject(const QString &name, const QJsonObject &payload)
{
    return QJsonObject{{name, payload}};
}

QJsonObject writeTrigger(const DeviceLink::Trigger &trigger)
{
    const QJsonObject payload{
        {QLatin1StringView("device"), Json::uuidText(DeviceLink::triggerDevice(trigger))}};
    return std::visit(Overloaded{
                          [&](const DeviceLink::ControllerSelection &) {
                              return caseObject(QStringLiteral("controllerSelection"), payload);
                          },
                          [&](const DeviceLink::SwitcherProgram &) {
                              return caseObject(QStringLiteral("switcherProgram"), payload);
                          },
                          [&](const DeviceLink::SwitcherPreview &) {
                              return caseObject(QStringLiteral("switcherPreview"), payload);
                          },
                      },
                      trigger);
}

QJsonObject writeAction(const DeviceLink::Action &action)
{
    return std::visit(Overloaded{
                          [](const DeviceLink::Route &route) {
                              return caseObject(QStringLiteral("route"),
                                                {{QLatin1StringView("device"), Json::uuidText(route.device)},
                                                 {QLatin1StringView("destination"), route.destination},
                                                 {QLatin1StringView("level"), route.level}});
                          },
                          [](const DeviceLink::CameraTallyProgram &tally) {
                              return caseObject(QStringLiteral("cameraTallyProgram"),
                                                {{QLatin1StringView("rig"), Json::uuidText(tally.rig)}});
                          },
                          [](const DeviceLink::CameraTallyPreview &tally) {
                              return caseObject(QStringLiteral("cameraTallyPreview"),
                                                {{QLatin1StringView("rig"), Json::uuidText(tally.rig)}});
                          },
                          [](const DeviceLink::SelectOnController &select) {
                              return caseObject(
                                  QStringLiteral("selectOnController"),
                                  {{QLatin1StringView("device"), Json::uuidText(select.device)}});
                          },
                      },
                      action);
}

} // namespace

std::optional<qint64> DeviceLink::mapped(qint64 value) const
{
    const auto entry = mapping.constFind(value);
    if (entry != mapping.constEnd())
        return *entry;
    if (passesThroughUnmapped)
        return value;
    return std::nullopt;
}

std::optional<qint64> DeviceLink::output(qint64 value) const
{
    const auto *route = std::get_if<Route>(&action);
    if (!route)
        return std::nullopt;
    if (outputs) {
        const auto entry = outputs->constFind(value);
        if (entry != outputs->constEnd())
            return *entry;
    }
    return route->destination;
}

QString DeviceLink::intent() const
{
    const QString actionPart =
        std::visit(Overloaded{
                       [](const Route &route) -> QString {
                           return QStringLiteral("route/") + Json::uuidText(route.device) + QLatin1Char('/') +
                               QString::number(route.destination);
                       },
                       [](const CameraTallyProgram &tally) -> QString {
                           return QStringLiteral("tally-red/") + Json::uuidText(tally.rig);
                       },
                       [](const CameraTallyPreview &tally) -> QString {
                           return QStringLiteral("tally-green/") + Json::uuidText(tally.rig);
                       },
                       [](const SelectOnController &select) -> QString {
                           return QStringLiteral("select/") + Json::uuidText(select.device);
                       },
                   },
                   action);
    return Json::uuidText(triggerDevice(trigger)) + QLatin1Char('>') + actionPart;
}

std::optional<DeviceLink::TallyLamp> DeviceLink::tallyLamp() const
{
    if (const auto *program = std::get_if<CameraTallyProgram>(&action))
        return TallyLamp{program->rig, true};
    if (const auto *preview = std::get_if<CameraTallyPreview>(&action))
        return TallyLamp{preview->rig, false};
    return std::nullopt;
}

bool DeviceLink::abandonsLamp(const DeviceLink &replacement) const
{
    const std::optional<TallyLamp> mine = tallyLamp();
    if (!mine)
        return false;
    return replacement.tallyLamp() != mine;
}

QUuid DeviceLink::triggerDevice(const Trigger &trigger)
{
    return std::visit([](const auto &payload) { return payload.device; }, trigger);
}

QUuid DeviceLink::actionTarget(const Action &action)
{
    return std::visit(Overloaded{
                          [](const Route &route) { return route.device; },
                          [](const CameraTallyProgram &tally) { return tally.rig; },
                          [](const CameraTallyPreview &tally) { return tally.rig; },
                          [](const SelectOnController &select) { return select.device; },
                      },
                      action);
}

Json::Result<DeviceLink> DeviceLink::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::unexpected(QStringLiteral("A link is not an object."));
    const QJsonObject object = value.toObject();
    Json::Fields fields;
    const auto id = fields(Json::requiredUuid(object, QLatin1StringView("id")));
    const auto name = fields(Json::requiredString(object, QLatin1StringView("name")));
    const auto enabled = fields(Json::requiredBool(object, QLatin1StringView("isEnabled")));
    const auto trigger = fields(requiredObject(object, QLatin1StringView("trigger")));
    const auto action = fields(requiredObject(object, QLatin1StringView("action")));
    const QJsonValue mappingValue = object.value(QLatin1StringView("mapping"));
    if (mappingValue.isUndefined() || mappingValue.isNull())
        fields.fail(Json::missingKey(QLatin1StringView("mapping")));
    const auto passes = fields(Json::requiredBool(object, QLatin1StringView("passesThroughUnmapped")));
    // A trigger or an action has no empty value to stand in after a failure: kept as results.
    auto triggerCase = readTrigger(trigger);
    if (!triggerCase)
        fields.fail(triggerCase.error());
    auto actionCase = readAction(action);
    if (!actionCase)
        fields.fail(actionCase.error());
    auto mapping = fields(readMap(mappingValue, QLatin1StringView("mapping")));
    std::optional<QMap<qint64, qint64>> outputs;
    const QJsonValue outputsValue = object.value(QLatin1StringView("outputs"));
    if (!outputsValue.isUndefined() && !outputsValue.isNull())
        outputs = fields(readMap(outputsValue, QLatin1StringView("outputs")));
    if (!fields)
        return fields.failure();
    return DeviceLink{id,
                      name,
                      enabled,
                      std::move(*triggerCase),
                      std::move(*actionCase),
                      std::move(mapping),
                      passes,
                      std::move(outputs)};
}

QJsonObject DeviceLink::toJson() const
{
    QJsonObject object{
        {QLatin1StringView("id"), Json::uuidText(id)},
        {QLatin1StringView("name"), name},
        {QLatin1StringView("isEnabled"), isEnabled},
        {QLatin1StringView("trigger"), writeTrigger(trigger)},
        {QLatin1StringView("action"), writeAction(action)},
        {QLatin1StringView("mapping"), writeMap(mapping)},
        {QLatin1StringView("passesThroughUnmapped"), passesThroughUnmapped},
    };
    if (outputs)
        object.insert(QLatin1StringView("outputs"), writeMap(*outputs));
    return object;
}

size_t qHash(const DeviceLink &link, size_t seed) noexcept
{
    seed = qHashMulti(seed, link.id, link.name, link.isEnabled, link.trigger.index(),
                      DeviceLink::triggerDevice(link.trigger), link.action.index(),
                      DeviceLink::actionTarget(link.action));
    if (const auto *route = std::get_if<DeviceLink::Route>(&link.action))
        seed = qHashMulti(seed, route->destination, route->level);
    for (auto entry = link.mapping.begin(); entry != link.mapping.end(); ++entry)
        seed = qHashMulti(seed, entry.key(), entry.value());
    seed = qHashMulti(seed, link.passesThroughUnmapped, link.outputs.has_value());
    if (link.outputs) {
        for (auto entry = link.outputs->begin(); entry != link.outputs->end(); ++entry)
            seed = qHashMulti(seed, entry.key(), entry.value());
    }
    return seed;
}
