#pragma once

#include <QMap>
#include <QString>

// Who this build is and what it runs on, as the launch line and the reports name it.
namespace AppIdentity {
QString version(); // the short version, "0" when the build carries none
QString build(); // the build number, "0" when the build carries none
QString osVersion(); // the kernel version as major.minor.patch
QString model(); // the computer's hardware model name, computed once; empty when unknown
QString architecture(); // the processor architecture the program is built for, as "x86_64"
// "launch: Vantrel 0.1.0 (12) on Linux 6.1.0, Standard PC x86_64"
QString launchLine();
// The eight-entry identity every report carries as "app_info"; locale and time zone as they are now.
QMap<QString, QString> info();
} // namespace AppIdentity
