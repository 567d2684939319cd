#include "ui/feedback/FeedbackViews.h"
#include "reports/ReportOutbox.h"
#include "ui/design/ViewServices.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/FeedbackForm.h"
#include "ui/feedback/FeedbackWindow.h"
#include "ui/feedback/OutboxPane.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

template <typename T>
T *childWith(QWidget &root, const QString &text)
{
    for (T *child : root.findChildren<T *>()) {
        if constexpr (requires { child->placeholderText(); }) {
            if (child->placeholderText() == text)
                return child;
        } else if (child->text() == text)
            return child;
    }
    return nullptr;
}

} // namespace

TEST(FeedbackViews, TheHelpMenuOpensAFormThatSavesIntoTheOutbox)
{
    FeedbackViews::install();
    QMenu help;
    ViewServices::shared().feedbackMenuItems(help);
    ASSERT_EQ(help.actions().size(), 4);
    EXPECT_EQ(help.actions()[0]->text(), u"Report a Problem…");
    ReportOutbox::shared().setEndpoint([] { return std::nullopt; });

    help.actions()[1]->trigger(); // "Suggest a Feature…"
    FeedbackWindow &window = FeedbackWindow::shared();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    FeedbackDraft *draft = FeedbackCenter::shared().draft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->kind(), ReportKind::feature);
    auto *send = childWith<QPushButton>(window, "Send");
    ASSERT_TRUE(send);
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_TRUE(childWith<QLabel>(window, "This one is needed.")->isVisible());
    window.grab().save("/tmp/u3-feedback-empty.png");

    QTest::keyClicks(childWith<QLineEdit>(window, "A short title"), "Colour tally labels");
    QTest::keyClicks(childWith<QPlainTextEdit>(window, "What happened?"), "Labels could follow the tally.");
    QTest::keyClicks(childWith<QPlainTextEdit>(window, "Why would it help?"), "api_key=abcdef123456 visible");
    EXPECT_TRUE(childWith<QLabel>(window,
                                  "Something here looks like a key or password; it will be taken out "
                                  "before the report is sent.")
                    ->isVisible());
    window.grab().save("/tmp/u3-feedback-filled.png");
    ASSERT_TRUE(draft->canSend());
    QTest::mouseClick(send, Qt::LeftButton);
    EXPECT_EQ(draft->phase(), FeedbackDraft::Phase::saved);
    ASSERT_TRUE(QTest::qWaitFor([&] { return childWith<QPushButton>(window, "Done") != nullptr; }));
    EXPECT_TRUE(childWith<QLabel>(window, "Waiting to send"));
    window.grab().save("/tmp/u3-feedback-saved.png");
    const QString id = draft->id;
    window.close();
    EXPECT_FALSE(FeedbackCenter::shared().draft()); // saved: the next opening starts afresh

    OutboxPane pane(ReportOutbox::shared());
    pane.resize(640, 240);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    pane.grab().save("/tmp/u3-outbox-pane.png");
    QTest::mouseClick(childWith<QPushButton>(pane, "Cancel"), Qt::LeftButton);
    EXPECT_EQ(ReportOutbox::shared().item(id)->state, OutboxItem::State::cancelled);
    ASSERT_TRUE(childWith<QLabel>(pane, "Cancelled"));
}

TEST(FeedbackViews, AReportButtonCarriesItsErrorIntoTheDraft)
{
    FeedbackViews::install();
    FeedbackCenter::shared().discard();
    ReportButtonRequest request;
    request.kind = QStringLiteral("bug");
    request.title = QStringLiteral("Report This Issue…");
    request.context = {{"source", "error"},
                       {"errorCategory", "device"},
                       {"errorCode", "connect.failed"},
                       {"correlationID", "c-12345678"},
                       {"message", "Deck 2 did not answer."}};
    QWidget host;
    QWidget *button = ViewServices::shared().reportButton(request, &host);
    QTest::mouseClick(button, Qt::LeftButton);
    FeedbackDraft *draft = FeedbackCenter::shared().draft();
    ASSERT_TRUE(draft);
    EXPECT_EQ(draft->context.errorCode, u"connect.failed");
    EXPECT_EQ(draft->context.correlationID, u"c-12345678");
    EXPECT_EQ(draft->summary, u"Deck 2 did not answer.");
    EXPECT_TRUE(draft->includeDiagnostics());
    FeedbackWindow::shared().grab().save("/tmp/u3-feedback-error.png");
    FeedbackWindow::shared().close();
}
