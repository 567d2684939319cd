// Every test executable runs with a private home, so that stores, preferences and logs
// written by one test run never touch the user's files or another run's.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>

#ifdef VANTREL_TEST_GUI
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    const QByteArray root = home.path().toUtf8();
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_DATA_HOME", QByteArray(root + "/data").constData(), 1);
    ::setenv("XDG_CONFIG_HOME", QByteArray(root + "/config").constData(), 1);
    ::setenv("XDG_CACHE_HOME", QByteArray(root + "/cache").constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Vantrel"));
    return RUN_ALL_TESTS();
}
