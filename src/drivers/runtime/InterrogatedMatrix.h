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
// record (at least 2 × 2, at most what the protocol addresses); ports are "In N" and "Out N".
//
// Nor does the protocol tell the router's levels: its levels are level 0 ("Video", the one read
// at connect) and every level it has reported a crosspoint on, each with a table of its own. A
// level first reported after the state replaces the state with that level added, so that its
// routes are shown, before its route change is told.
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
        // Levels the protocol numbers, from 0; a crosspoint on any other is no level of the router.
        int levelLimit = 1;
    };

    InterrogatedMatrix(const RouterConnection &connection, Rules rules, Emit emit);
    InterrogatedMatrix(const InterrogatedMatrix &) = delete;
    InterrogatedMatrix &operator=(const InterrogatedMatrix &) = delete;

    // Said right after the state is reported, so the state does not clear it.
    std::function<void()> afterConnected;

    int sourceCount() const { return sourceCount_; }
    int destinationCount() const { return destinationCount_; }
    bool connectedEmitted() const { return connectedEmitted_; }
    // Destination to source on the level; empty for a level never reported.
    QMap<int, int> routing(int level = 0) const;
    // The levels known so far, ascending.
    QList<int> levels() const { return routing_.keys(); }
    RouterState state() const;

    // The initial interrogation has been sent.
    void beginSilenceCheck() { silenceCheck_.start(); }
    // The destination is being read again; its answer is reported whatever it says.
    void expectAnswer(int destination);
    // A crosspoint the device reported; false for a port beyond the configured size, which is
    // said once.
    bool crosspoint(int level, int destination, int source);

    // Level 0 is "Video"; any other is "Level N", numbered from 1, its kind in turn.
    static RouterLevel levelNamed(int index);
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
    // Level → each destination's source, `unknown` for one never reported: a router may speak of
    // every crosspoint of every level, and a table as long as the matrix costs 4 bytes for each.
    static constexpr int unknown = -1;
    QMap<int, QList<int>> routing_;
    bool connectedEmitted_ = false;
    bool answered_ = false;
    bool rangeWarned_ = false;
    QHash<int, qint64> rechecks_; // destination → when its re-read was sent
    ClockTimer finalizeTimer_;
    ClockTimer silenceCheck_;
};
