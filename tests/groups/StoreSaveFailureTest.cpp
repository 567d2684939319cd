/*
 * Runs one change on each of three stores, first against a path that can't be written and then
 * against one that can, and collects the sentences sent through saveFailed. A blocked save must
 * report exactly once, and a good one must stay quiet.
 */
#include "StoreFiles.h"

#include "groups/CommandStore.h"
#include "groups/LabelStore.h"
#include "groups/PanelStore.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QUuid storedDevice = uuid("{11111111-1111-1111-1111-111111111111}");

template <typename Store>
struct Change {
    std::function<void(Store &)> apply;

    // Makes the store on `path`, changes it and gives every sentence it reported.
    QStringList failures(const QString &path) const
    {
        Store store(path);
        // The spy is attached before the change runs, since a signal emitted earlier would not be
        // recorded.
        QSignalSpy failed(&store, &Store::saveFailed);
        // Holds back whatever is printed while the change runs; the matching Get call must follow,
        // or stdout stays captured.
        testing::internal::CaptureStdout();
        apply(store);
        testing::internal::GetCapturedStdout();
        QStringList sentences;
        for (const QList<QVariant> &arguments : failed)
            sentences << arguments.at(0).toString();
        return sentences;
    }
};

} // namespace

// A write that fails reaches the store's caller with the system's reason, so a view can say it.
TEST(StoreSaveFailure, EveryStoreTellsItsCaller)
{
    const std::pair<const char *, std::function<QStringList(const QString &)>> cases[] = {
        {"labels",
         [](const QString &path) {
             return Change<LabelStore>{
                 [](LabelStore &s) { s.set(QStringLiteral("Cam 1"), PortKind::source, 0, storedDevice); }}
                 .failures(path);
         }},
        {"panels",
         [](const QString &path) {
             return Change<PanelStore>{[](PanelStore &s) { s.save(); }}.failures(path);
         }},
        {"commands",
         [](const QString &path) {
             return Change<CommandStore>{[](CommandStore &s) { s.save(CustomCommand{}, storedDevice); }}
                 .failures(path);
         }},
    };
    for (const auto &[store, failures] : cases) {
        StoreFolder folder;
        // A plain file takes the name the store needs for its folder, so making that folder fails
        // with the system's "File exists" whatever rights the test runs with.
        folder.put(QStringLiteral("blocker"), "a file where the folder should be");
        const QStringList blocked = failures(folder.file(QStringLiteral("blocker/store.json")));
        ASSERT_EQ(blocked.size(), 1) << store;
        EXPECT_TRUE(blocked.front().endsWith(QStringLiteral(": File exists.")))
            << blocked.front().toStdString();
        // The same change on a free path reports nothing, so the sentence above came from the
        // blocked write.
        EXPECT_TRUE(failures(folder.file(QStringLiteral("store.json"))).isEmpty()) << store;
    }
}
