#include "groups/CommandStore.h"

#include "core/ViewReads.h"

#include "core/StoreLocation.h"
#include "groups/StoreMaps.h"

#include <algorithm>

namespace {

void upsert(QList<CustomCommand> &list, const CustomCommand &command)
{
    const auto same = std::find_if(list.begin(), list.end(),
                                   [&command](const CustomCommand &c) { return c.id == command.id; });
    if (same == list.end())
        list.append(command);
    else
        *same = command;
}

} // namespace

CommandStore::CommandStore(QObject *parent)
    : CommandStore(StoreLocation::file(QStringLiteral("commands.json")), parent)
{ }

CommandStore::CommandStore(const QString &path, QObject *parent)
    : QObject(parent)
    , file_(QStringLiteral("CommandStore"), path)
{
    byConnection_ = file_.load<Map>(decode).value;
}

Json::Result<CommandStore::Map> CommandStore::decode(const QJsonDocument &document)
{
    if (!document.isObject())
        return std::unexpected(QStringLiteral("The file does not hold an object of device commands."));
    return StoreMaps::decodeObject<CustomCommand>(document.object(), CustomCommand::fromJson);
}

QList<CustomCommand> CommandStore::commands(const QUuid &connection) const
{
    ViewReads::note(ViewRead::Fact::commands, connection);
    return byConnection_.value(Json::uuidText(connection));
}

void CommandStore::save(const CustomCommand &command, const QUuid &connection)
{
    upsert(byConnection_[Json::uuidText(connection)], command);
    write();
}

void CommandStore::remove(const CustomCommand &command, const QUuid &connection)
{
    byConnection_[Json::uuidText(connection)].removeIf(
        [&command](const CustomCommand &c) { return c.id == command.id; });
    write();
}

void CommandStore::clear(const QUuid &connection)
{
    byConnection_.remove(Json::uuidText(connection));
    write();
}

int CommandStore::importAll(const Map &entries)
{
    int count = 0;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        QList<CustomCommand> &list = byConnection_[entry.key()];
        for (const CustomCommand &command : entry.value()) {
            upsert(list, command);
            ++count;
        }
    }
    write();
    return count;
}

void CommandStore::write()
{
    if (auto written = file_.save(QJsonDocument(
            StoreMaps::encodeObject(byConnection_, [](const CustomCommand &c) { return c.toJson(); })));
        !written)
        Q_EMIT saveFailed(written.error());
    else
        Q_EMIT saved();
    Q_EMIT changed();
}

#include "moc_CommandStore.cpp"
