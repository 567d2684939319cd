#pragma once

#include "registry/Bonjour.h"

#include <QHash>
#include <QPointer>

// A browser whose results and states the test hands in.
class FakeBonjourBrowser : public BonjourBrowser {
    Q_OBJECT
public:
    explicit FakeBonjourBrowser(QString serviceType)
        : type_(std::move(serviceType))
    { }
    QString serviceType() const override { return type_; }

    void publish(const QList<BonjourResult> &results) { Q_EMIT resultsChanged(results); }
    void setState(const BonjourBrowserState &state) { Q_EMIT stateChanged(state); }

private:
    QString type_;
};

// A service the program published; the test reads it or reports a name collision on it.
class FakeBonjourPublication : public BonjourPublication {
    Q_OBJECT
public:
    FakeBonjourPublication(QString name, QString serviceType, quint16 port)
        : name(std::move(name))
        , serviceType(std::move(serviceType))
        , port(port)
    { }
    void collide() { Q_EMIT collided(); }
    void fail(const QString &reason) { Q_EMIT failed(reason); }

    const QString name;
    const QString serviceType;
    const quint16 port;
};

// In-process service discovery for tests: browsers report what the test publishes, and a
// resolution answers from a table; a name without an answer is not found. Every request is
// recorded with the time it was given.
class FakeBonjour : public QObject, public Bonjour {
    Q_OBJECT
public:
    struct Request {
        ConnectionEndpoint::Service service;
        IpVersion version;
        std::chrono::milliseconds timeout;
    };

    std::unique_ptr<BonjourBrowser> browse(const QString &serviceType) override;
    QCoro::Task<std::optional<ConnectionEndpoint::HostPort>> resolve(
        ConnectionEndpoint::Service service, IpVersion version, std::chrono::milliseconds timeout) override;

    std::unique_ptr<BonjourPublication> publish(const QString &name, const QString &serviceType,
                                                quint16 port) override;
    // The services published and not yet withdrawn, oldest first.
    QList<FakeBonjourPublication *> publications() const;

    // The live browsers of a type, oldest first, and how many were ever made.
    QList<FakeBonjourBrowser *> browsers(const QString &serviceType) const;
    int browsersMade() const { return made_; }

    void setAddress(const QString &name, IpVersion version, ConnectionEndpoint::HostPort address);
    // While held, resolutions wait for release() before they answer.
    void hold() { held_ = true; }
    void release();
    const QList<Request> &requests() const { return requests_; }

Q_SIGNALS:
    void released();

private:
    using Answer = std::optional<ConnectionEndpoint::HostPort>;
    static QString key(const QString &name, IpVersion version);

    QList<QPointer<FakeBonjourBrowser>> browsers_;
    QList<QPointer<FakeBonjourPublication>> publications_;
    QHash<QString, Answer> answers_;
    QList<Request> requests_;
    int made_ = 0;
    bool held_ = false;
};
