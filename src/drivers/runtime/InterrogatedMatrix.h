#pragma once

#include "core/ClockTimer.h"
#include "core/RouterConnection.h"
#include "core/RouterDriverEvent.h"
#include "core/RouterState.h"

#include <QHash>
#include <QMap>
#include <QString>

#include <functional>

// The routing table of a router whose protocol tells neither its size nor its port names, so
// the driver asks every destination at connect. The size is the one configured in the device
// record (at least 2 × 2, at most what the protocol addresses); ports are "In N" and "Out N" on
// one video level.
//
// The whole state is reported once the answers have been quiet for the settle time; a device
// that answered nothing within the silence check is told to speak another protocol. After
// that every crosspoint reported differently becomes a route change, except an answer to a
// re-read (`expectAnswer`), which is reported even when it matches: the display showed the
// refused or unsent command's route meanwhile.
class InterrogatedMatrix {
public:
    using Emit = std::function<void(const RouterDriverEvent &event)>;

    struct Rules {
        QString modelPrefix; // "Quartz" gives the model "Quartz 16×16"
        RouterVendor vendor;
        QString noProtocolText; // the error of a device that never answered
        qint64 settleMs = 1000;
        qint64 silenceCheckMs = 5000;
        // The most ports the protocol can address on either side; a larger configured size is
        // held at it.
        int portLimit = 4096;
        // How long the answer to a re-read is awaited; the device may lack the port and say nothing.
        qint64 answerTimeoutMs = 3000;
    };

    InterrogatedMatrix(const RouterConnection &connection, Rules rules, Emit emit);
    InterrogatedMatrix(const InterrogatedMatrix &) = delete;
    InterrogatedMatrix &operator=(const InterrogatedMatrix &) = delete;

    // Said right after the state is reported, so the state does not clear it.
    std::function<void()> afterConnected;

    int sourceCount() const { return sourceCount_; }
    int destinationCount() const { return destinationCount_; }
    bool connectedEmitted() const { return connectedEmitted_; }
    const QMap<int, int> &routing() const { return routing_; }
    RouterState state() const;

    // The initial interrogation has been sent.
    void beginSilenceCheck() { silenceCheck_.start(); }
    // The destination is being read again; its answer is reported whatever it says.
    void expectAnswer(int destination);
    // A crosspoint the device reported; false for a port beyond the configured size, which is
    // said once.
    bool crosspoint(int level, int destination, int source);

    static QString matrixSize(int sources, int destinations);
    static QString beyondText(int sources, int destinations);

private:
    void checkSilence();
    void finalize();

    Rules rules_;
    Emit emit_;
    QString deviceName_;
    int sourceCount_;
    int destinationCount_;
    QMap<int, int> routing_;
    bool connectedEmitted_ = false;
    bool answered_ = false;
    bool rangeWarned_ = false;
    QHash<int, qint64> rechecks_; // destination → when its re-read was sent
    ClockTimer finalizeTimer_;
    ClockTimer silenceCheck_;
};
