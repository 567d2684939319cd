#pragma once

#include "HostilePeer.h"

#include "drivers/switcher/ATEMSwitcherFixture.h"

#include "core/ClockTimer.h"

#include <QTimer>

#include <memory>

// A switcher that greets and dumps its state as the fixture does, then floods reliable packets of
// its own, each one datagram of the flood, a batch each turn of the event loop while bursting and
// one a turn while trickling, as fast as the driver reads: no more than a batch of them waits for
// the driver's acknowledgement at once. Sent faster than the driver reads, the system would drop
// the rest, and the switcher would keep and resend every one it dropped: what the switcher holds
// is not what the application holds.
class HostileSwitcher final : public QObject, public HostilePeer {
public:
    static constexpr int batch = 32;

    // A switcher keeps its session alive with an empty reliable packet while it has nothing to
    // say, well within the driver's silence limit.
    static constexpr qint64 heartbeatMs = 1000;

    HostileSwitcher()
    {
        switcher_.dump = ATEMSwitcherFixture::standardDump();
        QObject::connect(&turns_, &QTimer::timeout, this, &HostileSwitcher::pump);
        QObject::connect(&heartbeat_, &ClockTimer::timeout, this, [this] {
            switcher_.sent.clear();
            switcher_.received.clear();
            switcher_.sendReliable({});
        });
    }

    quint16 port() const override { return switcher_.port(); }

    void flood(Flood chunks, qint64 burst, qint64 trickle) override
    {
        flood_ = std::move(chunks);
        burst_ = burst;
        trickle_ = trickle;
        turns_.start(0);
        heartbeat_.start();
    }

    bool sentAll() const override { return flood_ && sent_ >= burst_ + trickle_; }

private:
    void pump()
    {
        // The fixture's record of every datagram is the test's, not the application's.
        switcher_.sent.clear();
        switcher_.received.clear();
        for (int sent = 0;
             sent < (sent_ < burst_ ? batch : 1) && !sentAll() && switcher_.unacknowledgedCount() < batch;
             ++sent) {
            const QByteArray payload = flood_(next_++);
            switcher_.sendReliable(payload);
            sent_ += payload.size();
        }
        if (sentAll())
            turns_.stop();
    }

    ATEMSwitcherFixture switcher_;
    QTimer turns_;
    ClockTimer heartbeat_{heartbeatMs, ClockTimer::Kind::repeating};
    Flood flood_;
    qint64 next_ = 0;
    qint64 sent_ = 0;
    qint64 burst_ = 0;
    qint64 trickle_ = 0;
};
