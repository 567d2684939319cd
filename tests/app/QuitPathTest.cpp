#include "AppFixture.h"

#include "app/QuitPath.h"
#include "core/StoreLocation.h"
#include "routelog/ActivityLog.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

namespace {
// Counts the application's quit requests.
class QuitWatch : public QObject {
public:
    QuitWatch() { qApp->installEventFilter(this); }
    int quits = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == QEvent::Quit)
            ++quits;
        return false;
    }
};

// Runs the application's event loop with `step` first in it, until the application quits or the
// step is done; gives whether it quit. A quit only ends a running loop, so it is seen here.
bool quitsDuring(const std::function<void()> &step)
{
    QuitWatch watch;
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        step();
        if (watch.quits == 0)
            QCoreApplication::exit(1);
    });
    start.start(0);
    QApplication::exec();
    return watch.quits > 0;
}

QAbstractButton *button(QMessageBox &box, const QString &text)
{
    for (QAbstractButton *candidate : box.buttons()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}
} // namespace

TEST_F(AppFixture, QuitAsksWhilePanelsDependOnThisComputerAndCancelKeepsTheApplication)
{
    QuitPath path;
    int reopened = 0;
    path.setReopen([&] { ++reopened; });
    int panels = 2;
    path.setPanelCount([&] { return panels; });

    for (const bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "Quit Anyway" : "Cancel");
        QWidget window;
        window.show();
        QPointer<QMessageBox> box;
        const bool quit = quitsDuring([&] {
            path.requestQuit(&window);
            box = path.question();
            ASSERT_TRUE(box);
            EXPECT_TRUE(box->isVisible());
            EXPECT_EQ(box->icon(), QMessageBox::Warning);
            EXPECT_EQ(box->text(),
                      QStringLiteral("2 hardware panels reach the router through this computer."));
            EXPECT_EQ(box->defaultButton(), button(*box, QStringLiteral("Cancel")));
            // Asking again while the question is open shows no second one.
            path.requestQuit(&window);
            EXPECT_EQ(path.question(), box);
            button(*box, confirm ? QStringLiteral("Quit Anyway") : QStringLiteral("Cancel"))->click();
        });
        EXPECT_EQ(quit, confirm);
        EXPECT_EQ(window.isVisible(), !confirm);
        EXPECT_EQ(reopened, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(box);
    }

    // Without panels it quits at once.
    panels = 0;
    QWidget window;
    window.show();
    EXPECT_TRUE(quitsDuring([&] {
        path.requestQuit(&window);
        EXPECT_FALSE(path.question());
    }));
    EXPECT_FALSE(window.isVisible());
}

// Entries noted just before a quit are in the activity log's file once the event loop has ended.
TEST_F(AppFixture, QuittingWritesTheActivityLogOut)
{
    QuitPath path;
    path.setPanelCount([] { return 0; });
    ActivityLog &log = ActivityLog::shared();
    log.clear();
    constexpr int noted = 300;
    const bool quit = quitsDuring([&] {
        for (int i = 0; i < noted; ++i)
            log.note(ActivityLogEntry::Kind::deckProblem, QStringLiteral("Deck A"),
                     QStringLiteral("10.0.0.5"), QStringLiteral("Clip %1").arg(i), std::nullopt,
                     QStringLiteral("The disk is full."), {});
        path.requestQuit();
    });
    ASSERT_TRUE(quit);
    QFile file(StoreLocation::file(QStringLiteral("activity.jsonl")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), noted);
    log.clear();
}
