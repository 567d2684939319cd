#include "PrivateHome.h"

#include "core/ProcessEnd.h"

#include <QDir>

#include <cstdio>
#include <cstdlib>

PrivateHome::PrivateHome(const char *whose)
{
    made_ = home_.isValid() && QDir().mkpath(home_.filePath(QStringLiteral("tmp")));
    if (!made_) {
        std::fprintf(stderr, "%s private home could not be made in %s.\n", whose,
                     qPrintable(QDir::tempPath()));
        return;
    }
    const QByteArray root = home_.path().toUtf8();
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_DATA_HOME", QByteArray(root + "/data").constData(), 1);
    ::setenv("XDG_CONFIG_HOME", QByteArray(root + "/config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", QByteArray(root + "/cache").constData(), 1);
    ::setenv("TMPDIR", QByteArray(root + "/tmp").constData(), 1);
}

void PrivateHome::leave()
{
    ProcessEnd::finishWrites();
    home_.remove();
}
