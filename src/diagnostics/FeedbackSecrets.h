#pragma once

#include "diagnostics/Redactor.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ActivityLogEntry;
class ConnectionStore;
struct RouterConnection;
enum class RouterVendor;

// The values of this installation that must not leave the computer: device names and addresses
// (given readable pseudonyms by their place in the device list), file-server addresses, user
// names and the passwords the keyring holds for the devices, the person's full name, the
// computer's name and the statistics identifier.
namespace FeedbackSecrets {

// What the machine itself gives away; any of them may be empty.
struct Machine {
    QString fullName;
    QString computerName;
    QString analyticsInstallID;
};

// Main thread: reads the device list as it is now, the activity log and this machine.
Redactor::Secrets gather(const ConnectionStore *store);
Redactor::Secrets gather(const QList<RouterConnection> *connections,
                         const QList<ActivityLogEntry> &newestFirst, const Machine &machine);
Machine thisMachine();

// "Device " + (index + 1) + " (" + the type's short name + ")".
QString pseudonym(qsizetype index, RouterVendor vendor);
// The address itself, its host and user name, and its path pieces of 3 or more characters that
// are no common folder word.
QStringList serverParts(const QString &address);

} // namespace FeedbackSecrets
