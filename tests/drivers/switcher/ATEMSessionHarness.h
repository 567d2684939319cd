#pragma once

#include "core/Clock.h"
#include "drivers/switcher/ATEMPacket.h"
#include "drivers/switcher/ATEMSession.h"
#include "support/FakeClock.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A session on fake time with its transmissions and events captured, fed datagrams by hand.
struct ATEMSessionHarness : ::testing::Test {
    FakeClock clock;
    std::vector<RouterDriverEvent> events;
    QList<QByteArray> transmitted;
    std::unique_ptr<ATEMSession> session;
    quint16 switcherId = 0;

    void SetUp() override
    {
        Clock::install(&clock);
        session = std::make_unique<ATEMSession>(QStringLiteral("Studio"),
                                                [this](const RouterDriverEvent &e) { events.push_back(e); });
        session->transmit = [this](const QByteArray &bytes) { transmitted.append(bytes); };
    }

    void TearDown() override
    {
        session.reset();
        Clock::install(nullptr);
    }

    // The switcher's answer to the latest hello: that hello's id in the header, the status, and
    // with an acceptance the id it assigns (0x0123, so 0x8123 on the wire afterwards).
    QByteArray helloAnswer(int status = ATEMPacket::helloAccepted) const
    {
        const quint16 helloId = ATEMPacket::readBigEndian(transmitted.last(), 2);
        QByteArray answer = ATEMPacket::header(ATEMPacket::Flags::hello, 20, helloId, 0, 0);
        answer.append(8, '\0');
        answer[12] = char(status);
        ATEMPacket::writeBigEndian(answer, 0x0123, ATEMPacket::assignedSessionOffset);
        return answer;
    }

    // A hello answered with status 2.
    void goLive()
    {
        session->beginHandshake();
        session->ingest(helloAnswer());
    }

    // One reliable datagram from the switcher carrying these blocks.
    void feed(const QByteArray &payload)
    {
        switcherId = quint16((switcherId + 1) & 0x7FFF);
        session->ingest(
            ATEMPacket::header(ATEMPacket::Flags::ackRequest, 12 + payload.size(), 0x8123, 0, switcherId) +
            payload);
    }

    void acknowledge(quint16 id) { session->ingest(ATEMPacket::acknowledgement(0x8123, id)); }

    template <typename T>
    std::vector<T> eventsOf() const
    {
        std::vector<T> found;
        for (const RouterDriverEvent &event : events) {
            if (const T *match = std::get_if<T>(&event))
                found.push_back(*match);
        }
        return found;
    }

    // The settings as a controller holds them: every publication merged into the ones before.
    QMap<QString, QString> lastConfig() const
    {
        QMap<QString, QString> held;
        for (const auto &change : eventsOf<DriverEvent::ConfigurationChanged>())
            held.insert(change.changes);
        return held;
    }
};
