#include "groups/CommandStore.h"

#include "core/StoreLocation.h"
#include "groups/StoreMaps.h"

#include <algorithm>

namespace {

void upsert(QList<CustomCommand> &list, const CustomCommand &command)
{
    const auto same = std::find_if(list.begin(), list.end(), [&command](const CustomCommand &c) { return c.id == command.id; });
    if (same == list.end())
        list.append(command);
    else
        *same = command;
}

}

CommandStore::CommandStore(QObject *parent)
    : CommandStore(StoreLocation::file(QStringLiteral("commands.json")), parent)
{
}

CommandStore::CommandStore(const QString &path, QObject *parent)
    : QObject(parent)
    , m_file(QStringLiteral("CommandStore"), path)
{
    m_byConnection = m_file.load<Map>(decode).value;
}

Json::Result<CommandStore::Map> CommandStore::decode(const QJsonDocument &document)
{
    if (!document.isObject())
        return std::unexpected(QStringLiteral("The file does not hold an object of device commands."));
    return StoreMaps::decodeObject<CustomCommand>(document.object(), CustomCommand::fromJson);
}

QList<CustomCommand> CommandStore::commands(const QUuid &connection) const
{
    return m_byConnection.value(Json::uuidText(connection));
}

void CommandStore::save(const CustomCommand &command, const QUuid &connection)
{
    upsert(m_byConnection[Json::uuidText(connection)], command);
    write();
}

void CommandStore::remove(const CustomCommand &command, const QUuid &connection)
{
    m_byConnection[Json::uuidText(connection)].removeIf([&command](const CustomCommand &c) { return c.id == command.id; });
    write();
}

void CommandStore::clear(const QUuid &connection)
{
    m_byConnection.remove(Json::uuidText(connection));
    write();
}

int CommandStore::importAll(const Map &entries)
{
    int count = 0;
    for (auto entry = entries.begin(); entry != entries.end(); ++entry) {
        QList<CustomCommand> &list = m_byConnection[entry.key()];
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
    (void)m_file.save(QJsonDocument(StoreMaps::encodeObject(m_byConnection, [](const CustomCommand &c) { return c.toJson(); })));
    Q_EMIT changed();
}
