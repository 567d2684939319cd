#pragma once

#include "core/CancelToken.h"
#include "core/DispatchedName.h"
#include "core/RouterConnection.h"
#include "drivers/camera/panel/CameraPanelDriver.h"
#include "drivers/camera/panel/PanelHttp.h"

#include <optional>
#include <vector>

// A Panasonic AW-RP remote camera panel over its HTTP camera interface ("/cgi-bin/aw_cam"): the
// selected camera is polled with XQC:03 (camera and address) or, on panels that lack it, XQC:01
// (camera only), and a camera is selected with XCN:01. No credentials are sent. Readings are
// numbered when asked for, so a slow answer never replaces a newer one.
class PanasonicControllerDriver final : public CameraPanelDriver {
    Q_OBJECT
public:
    static constexpr qint64 defaultPeriodMs = 200;
    static constexpr qint64 smallestPeriodMs = 50;
    static constexpr qint64 smallestTimeoutMs = 800;

    struct Answer {
        // unreadable: an answer this app does not read (too long, or packed oddly)
        enum class Kind { body, status, silent, unreachable, unparsed, unreadable, badAddress };
        Kind kind = Kind::silent;
        QString text; // body, silent, unparsed; unreachable: the network's words; unreadable: the intake's
        int status = 0;
        PanelHttp::Unreachable cause = PanelHttp::Unreachable::timedOut;
        bool operator==(const Answer &) const = default;
    };
    struct Reading {
        std::optional<int> camera;
        std::optional<QString> address;
        std::optional<QString> model;
        bool operator==(const Reading &) const = default;
    };
    // An XQC:03 answer: the camera (none for 0) and its address when the four octets make one.
    struct XQC03 {
        std::optional<int> camera;
        std::optional<QString> address;
        bool operator==(const XQC03 &) const = default;
    };

    // Each query the driver polls with, as its answer opens: the query's own text, then ":" and
    // the selected camera, 0 (none) to CameraPanelKeys::lastCamera; XQC:03 goes on with the
    // camera's four address octets. The queries are sent and their answers known by this table.
    static const std::vector<DispatchedName> &queries();
    enum Query : size_t { cameraAndAddress, cameraOnly };

    explicit PanasonicControllerDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~PanasonicControllerDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    static std::optional<XQC03> parseXQC03(const QString &body);
    // The outer none: not an answer; the inner none: no camera selected.
    static std::optional<std::optional<int>> parseXQC01(const QString &body);
    static std::optional<QUrl> commandUrl(const QString &host, int port, const QString &command);
    static qint64 periodMs(std::optional<int> raw);
    static qint64 timeoutMs(qint64 periodMs);
    // Failed polls in a row that mean the panel is gone.
    static int lossLimit(qint64 periodMs);
    static QString connectFailure(const QString &host, int port, const Answer &answer);
    static std::optional<QString> writeRefusal(const Answer &answer, qint64 camera, const QString &host);

private:
    // Wrapped: a task of an optional reading does not compile here.
    struct Polled {
        std::optional<Reading> reading;
    };

    QCoro::Task<Answer> send(QString command);
    QCoro::Task<Polled> query();
    void apply(const Reading &reading);
    QCoro::Task<> pollLoop(CancelToken token);

    RouterConnection connectionInfo_;
    PanelHttp http_;
    CancelToken polling_;
    std::optional<int> selectedCamera_;
    std::optional<QString> selectedCameraAddress_;
    bool hasPublished_ = false;
    bool closed_ = false;
    qint64 issuedReading_ = 0;
    qint64 appliedReading_ = 0;
    std::optional<bool> answersXQC03_;
    Answer lastAnswer_;
};
