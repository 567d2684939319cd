#pragma once

#include <QObject>

#include <optional>

class ClockTimer;
class RouterController;

// The take dock's offer to undo the newest route: raised at every undo push, it lasts 8 seconds
// after the latest push and ends early when the stack shrinks, undo becomes unavailable or the
// operator undoes from the dock. None of the watches acts on the values seen when it starts.
// `succeeded` is the dock's success feedback: once per offer, when the newest take has landed
// while its offer is shown.
class PhoneUndoOffer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 offerMs = 8000;

    explicit PhoneUndoOffer(RouterController &controller, QObject *parent = nullptr);

    std::optional<int> serial() const { return serial_; }
    // The dock's own undo button ends the offer at once.
    void withdraw();

Q_SIGNALS:
    void changed();
    void succeeded();

private:
    struct Echo {
        std::optional<int> serial;
        bool landed = false;
        bool operator==(const Echo &) const = default;
    };

    void observe();
    void setSerial(std::optional<int> serial);
    void checkEcho();

    RouterController &controller_;
    ClockTimer *timer_;
    std::optional<int> serial_;
    qint64 pushCount_;
    qsizetype stackSize_;
    bool available_;
    Echo echo_;
};
