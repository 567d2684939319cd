#pragma once

#include "core/HttpBounds.h"
#include "core/HttpIntake.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <optional>

// Finds the build live on the update feed: one GET, never from a cache, 10 s at most, no
// redirects, a body of at most 1 MiB. Anything else than a 200 whose body has a usable first
// item ends in `unavailable`; there is no retry.
class LiveFeedChecker : public QObject {
    Q_OBJECT
public:
    static constexpr int timeoutMs = 10000;
    static constexpr qint64 maxBodyBytes = HttpBounds::updateFeed;
    // Reading a feed holds at most this many times its body: the XML stream reader keeps about
    // 240 bytes for each attribute of the element it reads, so one element of empty attributes
    // holds 48 times the body (50 MB at the bound); nesting is cut at
    // `BoundedXmlReader::nestingLimit`.
    static constexpr qint64 heldPerBodyByte = 50;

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
    QCoro::Task<> fetch();
    void settle(Phase phase, std::optional<LiveBuild> build = std::nullopt);

    QUrl feedUrl_;
    HttpIntake network_;
    Phase phase_ = Phase::checking;
    std::optional<LiveBuild> build_;
    int timeoutMs_ = timeoutMs;
    bool started_ = false;
    bool closing_ = false;
};
