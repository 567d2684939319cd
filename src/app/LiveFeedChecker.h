#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

// Finds the build live on the update feed: one GET, never from a cache, 10 s at most, no
// redirects, a body of at most 1 MiB. Anything else than a 200 whose body has a usable first
// item ends in `unavailable`; there is no retry.
class LiveFeedChecker : public QObject {
    Q_OBJECT
public:
    static constexpr int timeoutMs = 10000;
    static constexpr qint64 maxBodyBytes = 1 << 20;

    struct LiveBuild {
        QString version;
        QString build;
        std::optional<QDateTime> date;
        bool operator==(const LiveBuild &) const = default;
    };
    enum class Phase { live, checking, unavailable };

    // The feed address of the build; tests give another.
    static QUrl defaultFeedUrl();
    explicit LiveFeedChecker(QUrl feedUrl = defaultFeedUrl(), QObject *parent = nullptr);
    ~LiveFeedChecker() override;

    Phase phase() const { return phase_; }
    const std::optional<LiveBuild> &liveBuild() const { return build_; }
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }
    // Starts the one check; `finished` tells its outcome.
    void check();

Q_SIGNALS:
    void phaseChanged();
    void finished();

private:
    void conclude(const QByteArray *body);
    void settle(Phase phase, std::optional<LiveBuild> build = std::nullopt);

    QUrl feedUrl_;
    QNetworkAccessManager *network_;
    QPointer<QNetworkReply> reply_;
    Phase phase_ = Phase::checking;
    std::optional<LiveBuild> build_;
    int timeoutMs_ = timeoutMs;
    bool started_ = false;
};
