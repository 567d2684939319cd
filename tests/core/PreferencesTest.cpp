#include "core/Preferences.h"
#include "core/AppTheme.h"
#include "core/JsonSettingsFormat.h"

#include <QBuffer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override { Preferences::settings()->clear(); }
    void TearDown() override { Preferences::settings()->clear(); }

    // Stores `value` under `key`, or removes the key when there is no value.
    static void store(const QString &key, const std::optional<QVariant> &value)
    {
        auto settings = Preferences::settings();
        if (value)
            settings->setValue(key, *value);
        else
            settings->remove(key);
    }
};

} // namespace

TEST_F(PreferencesTest, FlagsAcceptOnlyStoredFlags)
{
    struct Case {
        std::optional<QVariant> stored;
        bool autoConnect;
        bool autoName;
    };
    const std::vector<Case> cases{
        {std::nullopt, true, false},
        {QVariant(false), false, false},
        {QVariant(true), true, true},
        {QVariant(QStringLiteral("false")), true, false}, // a text is no flag
        {QVariant(QStringLiteral("true")), true, false},
        {QVariant(0), false, false},
        {QVariant(1), true, true},
        {QVariant(2), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->toString().toStdString() : std::string("absent"));
        store(QStringLiteral("autoConnectOnLaunch"), c.stored);
        store(QStringLiteral("autoNameDecks"), c.stored);
        EXPECT_EQ(Preferences::autoConnectOnLaunch(), c.autoConnect);
        EXPECT_EQ(Preferences::autoNameDecks(), c.autoName);
    }
}

TEST_F(PreferencesTest, ModesTakeOnlyTheirExactText)
{
    struct Case {
        std::optional<QVariant> stored;
        RouteViewMode view;
        TakeMode take;
    };
    const std::vector<Case> cases{
        {std::nullopt, RouteViewMode::list, TakeMode::immediate},
        {QVariant(QString()), RouteViewMode::list, TakeMode::immediate},
        {QVariant(QStringLiteral("list")), RouteViewMode::list, TakeMode::immediate},
        {QVariant(QStringLiteral("immediate")), RouteViewMode::list, TakeMode::immediate},
        {QVariant(QStringLiteral("Matrix")), RouteViewMode::list, TakeMode::immediate},
        {QVariant(QStringLiteral("Confirm")), RouteViewMode::list, TakeMode::immediate},
        {QVariant(true), RouteViewMode::list, TakeMode::immediate},
        {QVariant(QStringLiteral("matrix")), RouteViewMode::matrix, TakeMode::immediate},
        {QVariant(QStringLiteral("confirm")), RouteViewMode::list, TakeMode::confirm},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored->toString().toStdString() : std::string("absent"));
        store(QStringLiteral("defaultViewMode"), c.stored);
        store(QStringLiteral("defaultTakeMode"), c.stored);
        EXPECT_EQ(Preferences::defaultViewMode(), c.view);
        EXPECT_EQ(Preferences::defaultTakeMode(), c.take);
    }
}

TEST_F(PreferencesTest, SettingsFileKeepsJsonTypes)
{
    {
        auto settings = Preferences::settings();
        EXPECT_TRUE(settings->fileName().endsWith(QStringLiteral("/config/Vantrel/Vantrel.json")))
            << settings->fileName().toStdString();
        settings->setValue(QStringLiteral("autoNameDecks"), true);
        settings->setValue(QStringLiteral("appTheme"), QStringLiteral("true"));
        settings->setValue(QStringLiteral("osc/port"), 8000);
        settings->sync();
        ASSERT_EQ(settings->status(), QSettings::NoError);
    }
    QFile file(Preferences::settings()->fileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_TRUE(saved.value(QStringLiteral("autoNameDecks")).isBool());
    EXPECT_TRUE(saved.value(QStringLiteral("appTheme")).isString());
    EXPECT_EQ(saved.value(QStringLiteral("osc/port")).toInt(), 8000);

    QBuffer buffer;
    buffer.setData(QJsonDocument(saved).toJson());
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QSettings::SettingsMap map;
    ASSERT_TRUE(JsonSettingsFormat::read(buffer, map));
    EXPECT_EQ(map.value(QStringLiteral("autoNameDecks")).typeId(), QMetaType::Bool);
    EXPECT_EQ(map.value(QStringLiteral("appTheme")).typeId(), QMetaType::QString);
}

// The settings hold the allowed senders and the statistics identifier: only the owner reads
// them, whether the file is new or an older one was left readable by others.
TEST_F(PreferencesTest, SettingsFileIsPrivateWheneverItIsWritten)
{
    const QString path = Preferences::settings()->fileName();
    const mode_t previous = ::umask(022);
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "an older file readable by others" : "a new file");
        if (existing)
            ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        else
            QFile::remove(path);
        auto settings = Preferences::settings();
        settings->setValue(QStringLiteral("peerFindable"), existing);
        settings->sync();
        ASSERT_EQ(settings->status(), QSettings::NoError);
        struct stat info { };
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    ::umask(previous);
}

TEST_F(PreferencesTest, SettingsFileThatIsNoJsonObjectIsRefused)
{
    for (const char *bytes : {"{\"autoNameDecks\": tru", "[true]", "\"text\""}) {
        SCOPED_TRACE(bytes);
        QBuffer buffer;
        buffer.setData(bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        QSettings::SettingsMap map;
        EXPECT_FALSE(JsonSettingsFormat::read(buffer, map));
    }
}

TEST(AppTheme, ReadsOnlyItsExactRawValues)
{
    EXPECT_EQ(AppThemes::allCases(), (QList<AppTheme>{AppTheme::system, AppTheme::light, AppTheme::dark}));
    for (AppTheme theme : AppThemes::allCases())
        EXPECT_EQ(AppThemes::fromRaw(AppThemes::rawValue(theme)), theme);
    EXPECT_EQ(AppThemes::fromRaw(u"dark"), AppTheme::dark);
    EXPECT_EQ(AppThemes::fromRaw(u"Dark"), std::nullopt);
    EXPECT_EQ(AppThemes::fromRaw(u""), std::nullopt);
}
