// A store whose unreadable file could not be moved aside never writes over it.
#include "StoreFiles.h"

#include "groups/DeviceGroupStore.h"
#include "groups/LabelStore.h"
#include "groups/SalvoStore.h"

#include <QDir>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One store kind: its file, and a change that makes it save.
struct KeptFileCase {
    const char *file;
    std::function<std::unique_ptr<QObject>(const StoreFolder &)> open;
    std::function<void(QObject &)> change;
};

const DeviceGroup keptFileGroup{QUuid::createUuid(),
                                QStringLiteral("Rack"),
                                QStringLiteral("deck"),
                                {QUuid::createUuid(), QUuid::createUuid()}};

} // namespace

TEST(KeptUnreadableFile, IsNeitherWrittenOverNorForgottenUntilItCanBeSetAside)
{
    const KeptFileCase cases[] = {
        {"labels.json",
         [](const StoreFolder &folder) {
             return std::make_unique<LabelStore>(folder.file(QStringLiteral("labels.json")));
         },
         [](QObject &store) {
             static_cast<LabelStore &>(store).set(QStringLiteral("Cam 1"), PortKind::source, 0, router);
         }},
        {"salvos.json",
         [](const StoreFolder &folder) {
             return std::make_unique<SalvoStore>(folder.file(QStringLiteral("salvos.json")));
         },
         [](QObject &store) {
             static_cast<SalvoStore &>(store).add(
                 Salvo{QUuid::createUuid(), QStringLiteral("Morning"), {Route{0, 2, 1}}, QDateTime(), {}},
                 router);
         }},
        {"groups.json",
         [](const StoreFolder &folder) { return std::make_unique<DeviceGroupStore>(folder.file(QString())); },
         [](QObject &store) { static_cast<DeviceGroupStore &>(store).save(keptFileGroup); }},
    };
    const QByteArray unreadable = "{\"half written";
    for (const KeptFileCase &c : cases) {
        SCOPED_TRACE(c.file);
        StoreFolder folder;
        const QString name = QString::fromUtf8(c.file);
        folder.put(name, unreadable);
        // A folder where the set-aside copy would go keeps the file in its place.
        ASSERT_TRUE(QDir().mkdir(folder.file(name + QStringLiteral(".corrupt"))));
        testing::internal::CaptureStdout();
        const std::unique_ptr<QObject> store = c.open(folder);
        QSignalSpy failed(store.get(), SIGNAL(saveFailed(QString)));
        c.change(*store);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(folder.contents(name), unreadable);
        ASSERT_EQ(failed.count(), 1);
        EXPECT_TRUE(failed.first().first().toString().startsWith(
            QStringLiteral("The unreadable file could not be moved aside (")));

        // Once the way is clear, the next save sets the file aside and writes the store.
        ASSERT_TRUE(QDir().rmdir(folder.file(name + QStringLiteral(".corrupt"))));
        testing::internal::CaptureStdout();
        c.change(*store);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(folder.contents(name + QStringLiteral(".corrupt")), unreadable);
        EXPECT_FALSE(folder.json(name).isNull());
    }
}
