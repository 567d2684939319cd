#pragma once

#include "core/CancelToken.h"
#include "core/RouterConnection.h"
#include "core/RouterDriver.h"
#include "drivers/switcher/supersource/SuperSourceArt.h"
#include "drivers/switcher/supersource/SuperSourceBorder.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QList>

#include <optional>

struct SuperSourceRecall;

// A simulated switcher SuperSource, so the SuperSource workspace works without hardware: two
// SuperSources of four boxes and one look, published as the same "ssrc." settings a switcher
// publishes, moved by the same box, look and recall documents. A recall animates with the
// shared tween, waiting one interval after each step. No routing. It starts from the same
// boxes on every connection.
class SuperSourceDemoDriver final : public RouterDriver {
    Q_OBJECT

public:
    inline static const QString modelName = QStringLiteral("ATEM SuperSource (demo)");

    explicit SuperSourceDemoDriver(const RouterConnection &connection, QObject *parent = nullptr);
    ~SuperSourceDemoDriver() override;

    QCoro::Task<> connect() override;
    QCoro::Task<> disconnect() override;
    DriverResult take(int source, int destination, int level) override;
    DriverResult takeAll(QList<Route> routes) override;
    DriverResult setLock(int destination, int level, bool locked) override;
    DriverResult setLabel(QString label, int index, PortKind kind) override;
    DriverResult setConfiguration(QMap<QString, QString> settings) override;

    const QMap<QString, QString> &config() const { return config_; }

private:
    void report(const RouterDriverEvent &news);
    void publishBoxes();
    RouterState routingState() const;
    std::expected<void, DriverError> apply(const QString &key, const QString &value);
    std::expected<void, DriverError> setBox(const QString &value);
    std::expected<void, DriverError> setLook(const QString &value);
    std::expected<void, DriverError> recall(const QString &value);
    QCoro::Task<> runRecall(int superSource, QList<QList<SuperSourceBox>> steps, qint64 intervalMs,
                            CancelToken token);
    void applyStep(int superSource, const QList<SuperSourceBox> &step);

    RouterConnection connectionInfo_;
    QMap<QString, QString> config_;
    QList<QList<SuperSourceBox>> boxesBySuperSource_;
    std::optional<CancelToken> recallTask_;
    SuperSourceArt art_;
    SuperSourceBorder border_;
    bool finished_ = false;
};
