// Every test executable runs with a private home, so that stores, preferences and logs
// written by one test run never touch the user's files or another run's.
#include "core/Preferences.h"
#include "core/ProcessEnd.h"
#include "support/PrivateHome.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#ifdef VANTREL_TEST_GUI
#include "ui/design/ThemeManager.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

// No test starts from what an earlier one in the same process left behind: the preferences are
// empty before each test (before its fixture is made), and a view test's theme and palette are
// put back after it as they were before it. A test that sets up the application's appearance
// for good (the style that comes with it) keeps the palette that goes with that style.
class FreshStart : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo &) override
    {
        const std::unique_ptr<QSettings> settings = Preferences::settings();
        settings->clear();
        settings->sync();
#ifdef VANTREL_TEST_GUI
        theme_ = ThemeManager::shared().theme();
        palette_ = QApplication::palette();
        style_ = QApplication::style();
#endif
    }

#ifdef VANTREL_TEST_GUI
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        ThemeManager::shared().setTheme(theme_);
        if (QApplication::style() == style_ && QApplication::palette() != palette_)
            QApplication::setPalette(palette_);
    }

private:
    AppTheme theme_ = AppTheme::system;
    QPalette palette_;
    const QStyle *style_ = nullptr;
#endif
};

// A run of a whole program prints much more than its failures, and the test run shows only the
// beginning and end of a long output: every failure is said again, with where and why, after the
// program's last test, so that it is read however long the run was.
class FailuresAgainAtTheEnd : public ::testing::EmptyTestEventListener {
public:
    // The test's name is kept as it starts: GoogleTest holds its own lock while it reports a result.
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        current_ = std::string(test.test_suite_name()) + '.' + test.name();
    }

    void OnTestEnd(const ::testing::TestInfo &) override { current_ = "set-up"; }

    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        if (!result.failed())
            return;
        std::string where = current_;
        if (result.file_name())
            where += std::string(" at ") + result.file_name() + ':' + std::to_string(result.line_number());
        std::string why = result.message();
        if (why.size() > whyLimit)
            why = why.substr(0, whyLimit) + "…";
        if (said_.size() < failureLimit)
            said_.push_back(where + "\n" + why);
        ++count_;
    }

    void OnTestProgramEnd(const ::testing::UnitTest &) override
    {
        if (count_ == 0)
            return;
        std::fprintf(stderr, "\n%zu failures in this run:\n", count_);
        for (const std::string &each : said_)
            std::fprintf(stderr, "%s\n\n", each.c_str());
        if (count_ > said_.size())
            std::fprintf(stderr, "and %zu more, said above.\n", count_ - said_.size());
        std::fflush(stderr);
    }

private:
    static constexpr std::size_t whyLimit = 2000;
    static constexpr std::size_t failureLimit = 40;
    std::string current_ = "set-up";
    std::vector<std::string> said_;
    std::size_t count_ = 0;
};

// A part of the program's tests, when the test run asks for one ("VANTREL_TEST_PART=1/4": every
// fourth test from the second): the run names them as its filter. Unlike GoogleTest's own sharding
// variables it is taken away once read, so a test that starts this program again as a helper of
// its own runs what that helper asks for.
void keepOnlyThePartAskedFor()
{
    const QByteArray asked = qgetenv("VANTREL_TEST_PART");
    ::unsetenv("VANTREL_TEST_PART");
    const QList<QByteArray> numbers = asked.split('/');
    bool indexRead = false;
    bool countRead = false;
    const int index = numbers.value(0).toInt(&indexRead);
    const int count = numbers.value(1).toInt(&countRead);
    if (numbers.size() != 2 || !indexRead || !countRead || count < 1 || index < 0 || index >= count ||
        GTEST_FLAG_GET(filter) != "*")
        return;
    std::string filter;
    int position = 0;
    const ::testing::UnitTest &tests = *::testing::UnitTest::GetInstance();
    for (int suite = 0; suite < tests.total_test_suite_count(); ++suite) {
        const ::testing::TestSuite &each = *tests.GetTestSuite(suite);
        for (int test = 0; test < each.total_test_count(); ++test, ++position) {
            if (position % count != index)
                continue;
            const ::testing::TestInfo &info = *each.GetTestInfo(test);
            filter += (filter.empty() ? "" : ":") + std::string(info.test_suite_name()) + '.' + info.name();
        }
    }
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
}

} // namespace

int main(int argc, char **argv)
{
    PrivateHome home("The tests'");
    if (!home.isMade())
        return 2;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    ::testing::InitGoogleTest(&argc, argv);
    keepOnlyThePartAskedFor();
    TestApplication app(argc, argv);
    TestApplication::setApplicationName(QStringLiteral("Vantrel"));
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshStart);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailuresAgainAtTheEnd);
    const int result = RUN_ALL_TESTS();
    // The program ends as the application does. Work that outlived its tests (a problem report's
    // section that lost its race, a lookup never answered) runs on past any bound the pools' exit
    // wait could give, and it would read the statics a return from here destroys under it.
    home.leave();
    ProcessEnd::now(result);
}
