#pragma once

#include "core/ClockTimer.h"
#include "core/DispatchedName.h"
#include "core/InputSignalStatus.h"
#include "core/KeptValue.h"
#include "core/RouterDriverEvent.h"
#include "core/TextRules.h"
#include "drivers/router/lw3/LW3.h"
#include "drivers/router/lw3/LW3LineReader.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <vector>

// The reading half of the Lightware driver. It cuts the router's bytes into LW3 lines, keeps the
// names, routing, locks, mutes and input signals the router reports, and reports them: one
// `connected` event with the whole state once names and routing have been read and the lines
// have gone quiet, then one event per change the router announces. It remembers what each
// signed command was sent for, words the router's refusals, and reads the routing again after a
// refusal or an unsent command, so that what the controller showed ahead of the router is
// corrected.
class LW3Parser {
public:
    using Emit = std::function<void(const RouterDriverEvent &event)>;

    static constexpr qint64 finalizeDelayMs = 600;
    static constexpr qint64 namesQuietDelayMs = 300;
    // The router numbers its ports from 1 to this; anything beyond is no port of it.
    static constexpr int maxPortNumber = 4096;
    // Every value kept from the router, each stored only within its bound. A name is read as the
    // operator reads it; a connector type, a short word before the name, goes back to the router
    // in front of a new name, so a longer one is not kept rather than sent back cut.
    static constexpr KeptValue productName{"/.ProductName", "%1", 1, deviceTextLimit, KeptValue::Longer::cut};
    static constexpr KeptValue inputName{"/MEDIA/NAMES/VIDEO.I#", "%1", maxPortNumber, deviceTextLimit,
                                         KeptValue::Longer::cut};
    static constexpr KeptValue outputName{"/MEDIA/NAMES/VIDEO.O#", "%1", maxPortNumber, deviceTextLimit,
                                          KeptValue::Longer::cut};
    static constexpr KeptValue inputConnector{"/MEDIA/NAMES/VIDEO.I#", "%1;Input", maxPortNumber,
                                              deviceTextLimit, KeptValue::Longer::dropped};
    static constexpr KeptValue outputConnector{"/MEDIA/NAMES/VIDEO.O#", "%1;Output", maxPortNumber,
                                               deviceTextLimit, KeptValue::Longer::dropped};
    static constexpr KeptValue activeResolution{"/MEDIA/PORTS/VIDEO/I#/STATUS.ActiveResolution", "%1",
                                                maxPortNumber, deviceTextLimit, KeptValue::Longer::cut};
    static constexpr std::array kept{productName,    inputName,       outputName,
                                     inputConnector, outputConnector, activeResolution};
    inline static const QString overflowText = QStringLiteral(
        "The device sent more than a megabyte with no line ending, so it was discarded — that is not LW3.");
    inline static const QString defaultModel = QStringLiteral("Lightware MX2");

    // Each property the parser reads, with its handler: a key the router numbers by port is
    // matched by what comes before the number, and the handler reads the number from the key.
    struct Handling {
        DispatchedName name;
        void (LW3Parser::*handle)(const QString &key, const QString &value);
    };
    static const std::vector<Handling> &handlings();

    LW3Parser(QString deviceName, Emit emit);
    LW3Parser(const LW3Parser &) = delete;
    LW3Parser &operator=(const LW3Parser &) = delete;

    // Sends one bare command (the line ending is added by the sender); unset sends nothing.
    std::function<void(const QString &command)> send;

    void ingest(QByteArrayView bytes);
    void beginInitialQueries();
    // The next signature, remembered with what the command is for.
    QString registerCommand(const LW3::Intent &intent);
    // The connector type stored for a port key such as "I3".
    std::optional<QString> connectorType(const QString &portKey) const;
    // Reads routing, locks and mutes again and reports every output once.
    void resyncFromSendFailure();

    int inputCount() const { return inputCount_; }
    int outputCount() const { return outputCount_; }
    qint64 lastInboundMs() const { return lastInboundMs_; }
    bool connectedEmitted() const { return connectedEmitted_; }

private:
    void handle(const QString &line);
    void refused(const QString &line);
    QString describe(const LW3::Intent &intent) const;
    QString portName(PortKind kind, int index) const;
    void handleProperty(const QString &key, const QString &value);
    void handleProductName(const QString &key, const QString &value);
    void handleNameProperty(const QString &key, const QString &value);
    void handleRoutingProperty(const QString &key, const QString &value);
    void handlePortStatusProperty(const QString &key, const QString &value);
    void handleName(const QString &key, const QString &value);
    void handleRoutingList(const QString &value);
    void handleDestinationPortStatus(const QString &value);
    void handleInputStatus(const QString &key, const QString &value);
    void setMuted(int destination, bool muted);
    void setLocked(int destination, bool locked);
    void finishResyncList(bool &done, bool otherDone);
    void scheduleStatusQueries();
    void issueStatusQueries();
    void scheduleFinalizeIfReady();
    void finalize();
    void sendBare(const QString &command);
    void report(const RouterDriverEvent &event);

    Emit emit_;
    QString deviceName_;
    LW3LineReader reader_;
    qint64 lastInboundMs_;
    int signatureCounter_ = 0;
    // The signature of the command whose reply group is open; none in any other group.
    std::optional<QString> currentBlock_;
    QHash<QString, LW3::Intent> pendingCommands_;
    bool connectedEmitted_ = false;
    QString productName_;
    QMap<int, QString> inputLabels_;
    QMap<int, QString> outputLabels_;
    QHash<QString, QString> connectorTypes_;
    QMap<int, int> routing_;
    QSet<int> locked_;
    QSet<int> muted_;
    QMap<int, InputSignalStatus> inputStatus_;
    int inputCount_ = 0;
    int outputCount_ = 0;
    bool statusQueriesIssued_ = false;
    bool routingReceived_ = false;
    bool resyncForceEmit_ = false;
    bool resyncRoutingDone_ = false;
    bool resyncLocksDone_ = false;
    ClockTimer finalizeTimer_;
    ClockTimer namesQuietTimer_;
};
