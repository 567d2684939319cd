#pragma once

#include "sync/ConfigArchive.h"

namespace TestSupport {

// An archive from another copy (version "1.2", 1 March 2026) holding one Videohub, "Far Router".
inline ConfigArchive oneRouterArchive(int formatVersion)
{
    ConfigArchive archive;
    archive.formatVersion = formatVersion;
    archive.exportedAt = QDateTime(QDate(2026, 3, 1), QTime(14, 5), Qt::UTC);
    archive.exportedBy = QStringLiteral("1.2");
    RouterConnection router;
    router.name = QStringLiteral("Far Router");
    router.vendor = RouterVendor::blackmagicVideohub;
    router.host = QStringLiteral("10.0.0.9");
    archive.routers.append(router);
    return archive;
}

} // namespace TestSupport
