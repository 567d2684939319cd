#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "core/ErrorReporter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

SuperSourceLayout named(const QString &name, const QString &group = {}, qint64 sortIndex = 0)
{
    SuperSourceLayout layout;
    layout.name = name;
    layout.group = group;
    layout.sortIndex = sortIndex;
    layout.boxes = {SuperSourceBox{}};
    return layout;
}

class LayoutStoreTest : public ::testing::Test {
protected:
    QString path() const { return temp.path() + QStringLiteral("/supersource-layouts.json"); }

    QByteArray contents() const
    {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void put(const QByteArray &bytes) const
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QJsonArray stored() const { return QJsonDocument::fromJson(contents()).array(); }

    QTemporaryDir temp;
};

bool ledgerHas(const QString &code, const QString &operation)
{
    for (const ErrorReporter::LedgerRow &row : ErrorReporter::shared().recent(200)) {
        if (row.category == u"store" && row.code == code && row.operation == operation)
            return true;
    }
    return false;
}

} // namespace

TEST_F(LayoutStoreTest, MissingAndEmptyFiles)
{
    {
        SuperSourceLayoutStore store(path());
        EXPECT_TRUE(store.layouts().isEmpty());
        EXPECT_FALSE(store.loadFailed());
        EXPECT_FALSE(QFile::exists(path()));
        const auto added = store.add({named(QStringLiteral("A"), {}, 9)});
        ASSERT_EQ(stored().size(), 1);
        EXPECT_EQ(stored()[0].toObject().value(QLatin1String("sortIndex")).toInt(), 0);
        EXPECT_EQ(added[0].sortIndex, 0);
        struct stat info { };
        ::stat(QFile::encodeName(path()).constData(), &info);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    put("[]");
    SuperSourceLayoutStore store(path());
    EXPECT_TRUE(store.layouts().isEmpty());
    EXPECT_EQ(contents(), QByteArray("[]"));
    EXPECT_TRUE(store.add({}).isEmpty());
    EXPECT_EQ(stored().size(), 0);
}

TEST_F(LayoutStoreTest, CorruptFileIsKeptAsideAndTheLayoutsMadeAfterAreSaved)
{
    QFile::remove(path() + QStringLiteral(".corrupt"));
    {
        QFile older(path() + QStringLiteral(".corrupt"));
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older");
    }
    QJsonObject incomplete = named(QStringLiteral("A")).toJson();
    incomplete.remove(QStringLiteral("sortIndex"));
    const QByteArray bad =
        QJsonDocument(QJsonArray{named(QStringLiteral("B")).toJson(), incomplete}).toJson();
    put(bad);
    SuperSourceLayoutStore store(path());
    EXPECT_TRUE(store.layouts().isEmpty());
    EXPECT_TRUE(store.loadFailed());
    ASSERT_TRUE(store.lastError());
    EXPECT_TRUE(store.lastError()->startsWith(QStringLiteral("Saved layouts could not be read: ")));
    EXPECT_TRUE(store.lastError()->endsWith(
        QStringLiteral(" The file was kept as “supersource-layouts.json.2.corrupt”.")));
    EXPECT_TRUE(ledgerHas(QStringLiteral("decode.failed"), QStringLiteral("load.supersource-layouts")));
    QFile kept(path() + QStringLiteral(".2.corrupt"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bad);
    QFile older(path() + QStringLiteral(".corrupt"));
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "older") << "an older kept file is never replaced";

    QSignalSpy changed(&store, &SuperSourceLayoutStore::layoutsChanged);
    store.add({named(QStringLiteral("C"))});
    EXPECT_EQ(store.layouts().size(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(SuperSourceLayoutStore(path()).layouts(), store.layouts())
        << "a layout made after the file was set aside is kept for the next run";
    EXPECT_FALSE(store.lastError()) << "the notice goes once a save goes through";
    kept.close();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), bad) << "what was set aside is never written over";
}

TEST_F(LayoutStoreTest, AFailedSaveIsReportedAndRetried)
{
    // A folder where the file should be: no write can replace it, whoever runs the test.
    const QString folder = temp.path() + QStringLiteral("/blocked");
    SuperSourceLayoutStore store(folder + QStringLiteral("/supersource-layouts.json"));
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/supersource-layouts.json")));
    QSignalSpy errors(&store, &SuperSourceLayoutStore::lastErrorChanged);
    store.add({named(QStringLiteral("A"))});
    ASSERT_TRUE(store.lastError());
    EXPECT_TRUE(store.lastError()->startsWith(QStringLiteral("Saved layouts could not be written: ")));
    EXPECT_EQ(errors.count(), 1);
    EXPECT_TRUE(ledgerHas(QStringLiteral("write.failed"), QStringLiteral("save.supersource-layouts")));
    ASSERT_TRUE(QDir(folder + QStringLiteral("/supersource-layouts.json")).removeRecursively());
    store.add({named(QStringLiteral("B"))});
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/supersource-layouts.json")));
    EXPECT_EQ(SuperSourceLayoutStore(folder + QStringLiteral("/supersource-layouts.json")).layouts().size(),
              2);
}

TEST_F(LayoutStoreTest, AddReplaceDeleteAndRename)
{
    SuperSourceLayoutStore store(path());
    store.setLayouts({named(QStringLiteral("Five"), {}, 5), named(QStringLiteral("Two"), {}, 2)});
    const auto added = store.add({named(QStringLiteral("X"), {}, 40), named(QStringLiteral("Y"), {}, -1)});
    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[0].sortIndex, 6);
    EXPECT_EQ(added[1].sortIndex, 7);
    EXPECT_EQ(store.layouts().last().name, QStringLiteral("Y"));

    SuperSourceLayout twin = named(QStringLiteral("Twin"));
    twin.id = added[0].id;
    store.setLayouts(QList<SuperSourceLayout>(store.layouts()) << twin);
    store.replace(twin); // the index was not rebuilt by the assignment: the first of the id is replaced
    EXPECT_EQ(store.layouts()[2].name, QStringLiteral("Twin"));
    store.rename(added[0].id, QStringLiteral("  Renamed \n"));
    EXPECT_EQ(store.layout(added[0].id)->name, QStringLiteral("Renamed"));
    EXPECT_EQ(store.layouts().last().name, QStringLiteral("Twin"));

    const QByteArray before = contents();
    store.rename(QUuid::createUuid(), QStringLiteral("nobody"));
    store.replace(named(QStringLiteral("stranger")));
    EXPECT_EQ(contents(), before);
    store.remove({QUuid::createUuid()});
    EXPECT_EQ(stored().size(), 5) << "a delete that removes nothing still writes";
    store.remove({added[0].id});
    EXPECT_EQ(store.layouts().size(), 3) << "both layouts with the id go";
    EXPECT_FALSE(store.layout(added[0].id));

    SuperSourceLayoutStore reread(path());
    EXPECT_EQ(reread.layouts(), store.layouts());
}

TEST_F(LayoutStoreTest, GroupsInFileManagerOrder)
{
    SuperSourceLayoutStore store(path());
    store.add({named(QStringLiteral("a"), QStringLiteral("Group 10")), named(QStringLiteral("b")),
               named(QStringLiteral("c"), QStringLiteral("Group 2")),
               named(QStringLiteral("d"), QStringLiteral("Group 2")),
               named(QStringLiteral("e"), QStringLiteral("group 2"))});
    EXPECT_EQ(
        store.groups(),
        (QStringList{QStringLiteral("Group 2"), QStringLiteral("group 2"), QStringLiteral("Group 10")}));
}
