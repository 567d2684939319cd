#pragma once

#include "app/LiveFeedChecker.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;

// The About window: the application's name, version and build, which build is live on the
// update feed and how this one relates to it, and a link to the maker's home page. It reads the
// feed each time it is opened; it never installs anything.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // `checkForUpdates` empty: the card offers no button.
    explicit AboutWindow(std::function<void()> checkForUpdates, LiveFeedChecker *feed = nullptr,
                         QWidget *parent = nullptr);

    LiveFeedChecker &feed() const { return *feed_; }
    // The card's texts, top to bottom (for the tests and accessibility).
    QStringList cardTexts() const;
    // "—" when the build carries no version.
    static QString installedVersion();
    static QString installedBuild();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuildCard();
    void paintCard();
    QWidget *relationLine(const QString &liveVersion);

    std::function<void()> checkForUpdates_;
    LiveFeedChecker *feed_;
    QWidget *card_;
    QVBoxLayout *cardLayout_;
    // What the card shows of the feed: told the same again, the card and its button stay.
    struct ShownFeed {
        LiveFeedChecker::Phase phase;
        std::optional<LiveFeedChecker::LiveBuild> build;
        bool operator==(const ShownFeed &) const = default;
    };
    std::optional<ShownFeed> shownFeed_;
    // The card's pieces drawn in a colour of the appearance, while the card shows them.
    QPointer<QLabel> dot_;
    QPointer<QLabel> newer_;
};
