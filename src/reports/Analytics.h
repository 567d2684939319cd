#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class ClockTimer;
class ProductEventQueue;
class HttpIntake;

// Anonymous usage statistics: each event goes to the web-analytics service as one request and,
// with a product-analytics key in the build, into the product-event queue. Nothing leaves the
// computer before the operator has seen the usage notice, nor when statistics are off, nor to a
// service the build does not name. Events carry counts and fixed names, never operator text.
// Main thread only.
class Analytics : public QObject {
    Q_OBJECT
public:
    // Where statistics go; every part empty in ordinary builds.
    struct Settings {
        std::optional<QUrl> web; // ".../api/send"
        QString website; // the web-analytics site id
        QString hostname;
        std::optional<QUrl> batch; // ".../batch/"
        QString productKey; // raw, as the build gives it
    };

    // Tests make their own; the program uses the shared one.
    explicit Analytics(QObject *parent = nullptr);
    static Analytics &shared();
    ~Analytics() override;
    // Reads the stored choice afresh (tests write the preferences, then reload).
    void reload();
    // Tests aim statistics at their own service; the build's settings otherwise.
    void setSettings(const Settings &settings);
    const Settings &settings() const { return settings_; }
    static Settings buildSettings();

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int disclosureVersion() const { return disclosureVersion_; }
    // 3 with a product-analytics key in the build, 1 without.
    static int currentDisclosureVersion();
    // Records the current notice as seen and sends what waited for it.
    void acknowledgeDisclosure();
    // The product-analytics key when the build's one has the service's form.
    std::optional<QString> configuredProductKey() const;

    // Start-up: the launch event, the heartbeat and the first product flush.
    void start();
    // The main screen's size in points, asked of the shell at each request (the operator may
    // change displays while the app runs); "0x0" until the shell gives a way to ask.
    void setScreenSizeSource(std::function<QString()> source) { screenSize_ = std::move(source); }
    QString screenSize() const { return screenSize_ ? screenSize_() : QStringLiteral("0x0"); }
    QString sessionID() const { return sessionID_; }

    // Counted whether statistics are on or not; the heartbeat reports and resets them.
    int takeCount = 0;
    int salvoCount = 0;

    void connected(const QString &vendorName);
    // Keeps only integers, flags and texts of at most 40 characters.
    void feedbackEvent(const QString &name, const QVariantMap &data);
    void screen(const QString &name, const QVariantMap &properties = {});
    void beat();

    ProductEventQueue &productQueue() { return *product_; }
    qsizetype pendingCount() const { return pending_.size(); }

    static QString appVersion();
    static QString osVersion(); // major.minor
    static QString userAgent();

Q_SIGNALS:
    void changed();

private:
    struct Pending {
        QString name;
        QString url;
        QVariantMap data;
    };

    void send(const QString &name, const QString &url, const QVariantMap &data);
    void transmit(const QString &name, const QString &url, const QVariantMap &data);

    Settings settings_;
    bool enabled_ = true;
    int disclosureVersion_ = 0;
    QString sessionID_;
    QDateTime launchDate_;
    std::function<QString()> screenSize_;
    QList<Pending> pending_;
    std::optional<std::pair<QString, qint64>> lastScreen_; // name, monotonic ms
    ClockTimer *heartbeat_ = nullptr;
    HttpIntake *network_;
    // Goes before the intake, a child of this object, which its requests run in.
    std::unique_ptr<ProductEventQueue> product_;

    friend class ProductEventQueue;
};
