#include "drivers/runtime/NotKept.h"

#include <QSet>

QString NotKept::sentence(const QString &device, const QStringList &keys, qsizetype limit)
{
    if (keys.isEmpty())
        return {};
    const QString longest = QString::number(limit);
    if (keys.size() == 1)
        return QStringLiteral(
                   "%1 reported a value for %2 longer than the %3 characters this app keeps, so it was "
                   "not kept.")
            .arg(device, keys.first(), longest);
    return QStringLiteral(
               "%1 reported values for %2 settings longer than the %3 characters this app keeps, so "
               "they were not kept.")
        .arg(device, QString::number(keys.size()), longest);
}

std::optional<DriverEvent::Status> NotKept::report(const QString &device,
                                                   DriverEvent::ConfigurationChanged &change)
{
    if (keys.isEmpty())
        return std::nullopt;
    // A list past its bound may take thousands of keys at once: each is looked up once.
    QSet<QString> gone(change.gone.cbegin(), change.gone.cend());
    for (const QStringList *going : {&keys, &drawn}) {
        for (const QString &key : *going) {
            change.changes.remove(key);
            if (!gone.contains(key)) {
                gone.insert(key);
                change.gone.append(key);
            }
        }
    }
    DriverEvent::Status told{sentence(device, keys, limit)};
    keys.clear();
    drawn.clear();
    return told;
}
