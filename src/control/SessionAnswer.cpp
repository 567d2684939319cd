#include "control/SessionAnswer.h"

#include "core/RunDetached.h"

#include <coroutine>
#include <optional>
#include <utility>

namespace {

// Where the driver's answer and the session's end meet: whichever comes first wakes the write.
struct AnswerMeeting {
    std::optional<std::expected<void, DriverError>> answer;
    std::coroutine_handle<> waiter;

    void wake()
    {
        if (waiter)
            std::exchange(waiter, {}).resume();
    }

    struct Awaiter {
        AnswerMeeting *meeting;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> write) noexcept { meeting->waiter = write; }
        void await_resume() const noexcept { }
    };
};

QCoro::Task<> collectAnswer(std::shared_ptr<AnswerMeeting> meeting, std::shared_ptr<RouterDriver> driver,
                            DriverResult answer)
{
    meeting->answer = co_await std::move(answer);
    driver.reset();
    meeting->wake();
}

} // namespace

QCoro::Task<std::expected<void, DriverError>> answerWithin(CancelToken session,
                                                           std::shared_ptr<RouterDriver> driver,
                                                           DriverResult answer)
{
    const auto meeting = std::make_shared<AnswerMeeting>();
    runDetached(collectAnswer(meeting, std::move(driver), std::move(answer)));
    if (!meeting->answer && !session.isCancelled()) {
        const QMetaObject::Connection ended =
            QObject::connect(session.notifier(), &CancelState::cancelled, [meeting] { meeting->wake(); });
        co_await AnswerMeeting::Awaiter{meeting.get()};
        QObject::disconnect(ended);
    }
    if (!meeting->answer || session.isCancelled())
        co_return std::unexpected(DriverError::notConnected());
    co_return *meeting->answer;
}
