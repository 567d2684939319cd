#pragma once

#include "core/CancelToken.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/deck/AJAConfigClient.h"
#include "drivers/deck/KiProConfig.h"

#include <QHash>
#include <QMap>

#include <vector>

// The driver of an AJA Ki Pro recorder over its HTTP parameter interface. It learns what the
// unit offers from its parameter list, publishes its transport state, timecode, clip, storage
// and media mode in the deck vocabulary (and "kipro." keys) every second, only what changed,
// and sends the deck verbs the unit takes from the network as its transport commands. A pass
// that was under way while a command went out publishes nothing: its values may predate the
// command.
class KiProDriver final : public RouterDriver {
    Q_OBJECT
public:
    static constexpr qint64 pollPauseMs = 1000;
    static constexpr qint64 readTimeoutMs = 2000;
    static constexpr int missLimit = 2; // the next unanswered pass in a row ends the session

    inline static const QString noAddressText =
        QStringLiteral("No address for this Ki Pro. Edit it and set one.");
    inline static const QString dataLANText = QStringLiteral(
        "The Ki Pro is in Data - LAN mode (menu 12.1), which locks play and record. Switch it back to "
        "Record-Play on the unit.");
    inline static const QString recordingText = QStringLiteral(
        "The Ki Pro is recording. Only Stop is sent while it records — its own front panel locks the other "
        "keys during a recording.");

    // The parameters read on every pass, in order: each with the key it first fills and the
    // handler that reads its answer into the published keys.
    struct ParameterRead {
        QString parameter;
        QString key;
        void (KiProDriver::*read)(const ParameterRead &read, const KiProConfig::Reading &reading,
                                  QMap<QString, QString> &keys);
    };
    static const std::vector<ParameterRead> &readings();

    explicit KiProDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~KiProDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

private:
    enum class PollOutcome { answered, unanswered, superseded };
    struct Poll {
        PollOutcome outcome = PollOutcome::unanswered;
        QMap<QString, QString> answered;
        // The parameters answered past the bound of one answer: what they last wrote goes.
        QStringList notKept;
    };

    QCoro::Task<Poll> takeReadings();
    QCoro::Task<> pollOnce();
    QCoro::Task<> pollLoop(CancelToken token);
    void stopPolling();
    QCoro::Task<std::expected<void, DriverError>> perform(QString verb);
    void readTransportState(const ParameterRead &read, const KiProConfig::Reading &reading,
                            QMap<QString, QString> &keys);
    void readDisplayTimecode(const ParameterRead &read, const KiProConfig::Reading &reading,
                             QMap<QString, QString> &keys);
    void readMediaState(const ParameterRead &read, const KiProConfig::Reading &reading,
                        QMap<QString, QString> &keys);
    void readValue(const ParameterRead &read, const KiProConfig::Reading &reading,
                   QMap<QString, QString> &keys);
    QString family() const;
    void publish(const QMap<QString, QString> &keys, const QStringList &notKept = {});
    void report(const RouterDriverEvent &news);

    RouterConnection connection_;
    AJAConfigClient client_;
    QHash<QString, KiProConfig::Descriptor> described_;
    QMap<QString, QString> published_;
    QHash<QString, QStringList> written_; // the keys each parameter's reading wrote, by parameter
    CancelToken polling_;
    bool connected_ = false;
    bool torn_ = false;
    int misses_ = 0;
    bool dataLAN_ = false;
    quint64 epoch_ = 0;
};
