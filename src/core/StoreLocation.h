#pragma once

#include <QString>

// The one folder in which every persistent file of the application lives.
namespace StoreLocation {
// Absolute path of the store folder, computed once per process. The folder itself is made
// by whoever writes into it first (ensureDirectory).
QString directory();
// Absolute path of a file directly inside the store folder.
QString file(const QString &name);
// Creates the store folder (mode 0700) when it is missing; true when it exists afterwards.
bool ensureDirectory();
}
