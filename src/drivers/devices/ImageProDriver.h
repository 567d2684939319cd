#pragma once

#include "core/CancelToken.h"
#include "core/HttpBounds.h"
#include "core/HttpIntake.h"
#include "core/RouterConnection.h"
#include "core/Wakeup.h"
#include "drivers/devices/ImageProConfig.h"
#include "drivers/devices/PortlessDriver.h"
#include "drivers/runtime/NotKept.h"

#include <QHash>
#include <QJsonObject>

#include <expected>

struct RouterState;

// A Barco ImagePRO-4K, driven with JSON-RPC 2.0 over HTTP. Every reply passes through the Image
// Pro vocabulary and is published as "imagePro." device settings; the processor is polled every
// 2 s (the slower data on every 15th sweep) and reported failed after three requests in a row
// fail. Writes are one-shot command keys. It never re-dials.
class ImageProDriver final : public PortlessDriver {
    Q_OBJECT
public:
    static constexpr int defaultPort = 9999;
    static constexpr qint64 pollMs = 2000;
    static constexpr int fullSweepEvery = 15;
    static constexpr int missesToFail = 3;
    static constexpr qint64 freezeReadbackMs = 500;
    // A reply past this size is abandoned, so a device cannot make the driver hold without bound.
    static constexpr qint64 replyLimit = HttpBounds::imageProReply;
    // The most keys (values and gone ones together) one settings report carries. The controller
    // merges a report in one turn of the main thread, at about 12 µs a key, so a report of this
    // size costs it some 25 ms; a sweep of lists at their bound (some 16,000 keys of inputs alone,
    // each new) goes as several reports, one every `reportSliceMs`, the pace at which the
    // controller merges what devices report.
    static constexpr qsizetype reportSliceKeys = 2048;
    static constexpr qint64 reportSliceMs = 100;

    explicit ImageProDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~ImageProDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    // How long one request may take; 4 s unless a test shortens it. Applies to drivers made later.
    static void setTransferTimeout(int ms);

    // One of the processor's read methods and the vocabulary function its reply goes through.
    struct Query;

private:
    struct Reply {
        qint64 success = 0;
        QJsonValue response; // undefined when the reply had none
    };
    using Answer = std::expected<Reply, DriverError>;
    // What one sweep found: the values that changed, the keys no answer gives any more, and the
    // answers past their bound, whose queries' keys go and are told of once.
    struct Changes {
        ImageProConfig::Map values;
        QStringList gone;
        NotKept notKept{{}, replyLimit};
    };

    // `pastBound`, when given, says whether the answer was dropped for running past its bound.
    QCoro::Task<Answer> rpc(QString method, QJsonObject params, bool *pastBound = nullptr);
    static Answer answerOf(const HttpAnswer &reply, const QString &method);
    QCoro::Task<std::expected<void, DriverError>> write(QString method, QJsonObject params);
    QCoro::Task<std::expected<void, DriverError>> perform(ImageProConfig::Command command);
    ImageProConfig::Map readBack(const ImageProConfig::Command &command) const;
    QCoro::Task<> poll(CancelToken token);
    QCoro::Task<> sweep(bool full);
    QCoro::Task<bool> ask(const Query &query, Changes *changes);
    QCoro::Task<> freezeReadback();
    // Resumes on the event loop's next turn, so that what follows is not added to this one; false
    // once the driver is gone.
    QCoro::Task<bool> nextTurn();
    void accumulate(const Query &query, const ImageProConfig::Map &flattened, Changes *changes);
    void notKeep(const Query &query, Changes *changes);
    QCoro::Task<> publish(Changes changes);
    void fail(const DriverError &error);
    RouterState state(const ImageProConfig::Map &values) const;

    // The event loop came round again; see nextTurn(). First, so that it outlives what wakes it.
    Wakeup turned_;
    RouterConnection connectionInfo_;
    qint64 timeoutMs_;
    HttpIntake network_;
    CancelToken pollToken_;
    qint64 requestID_ = 0;
    ImageProConfig::Map published_;
    // Each read method's last answer, so that an item the unit stops listing is forgotten rather
    // than kept for the rest of the session, and the next answer is compared in one walk.
    QHash<QString, ImageProConfig::Map> answered_;
    qint64 consecutiveFailures_ = 0;
    bool connected_ = false;
    bool torn_ = false;
};
