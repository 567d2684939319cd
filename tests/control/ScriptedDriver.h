#pragma once

#include "core/RouterDriver.h"

#include <QCoreApplication>
#include <QCoro/QCoroSignal>

#include <tuple>

// A driver whose device is the test: it records what the controller sends, answers each write
// as scripted (accept, refuse, or hold until the test releases it) and reports only the events
// the test makes it say.
class ScriptedDriver final : public RouterDriver {
    Q_OBJECT

public:
    enum class Answer { accept, refuse, hold };

    Answer answer = Answer::accept;
    DriverError refusal = DriverError::other(QStringLiteral("The router refused the command."));
    bool locksAttributed = false;

    QList<QList<Route>> sentRoutes;
    QList<std::tuple<int, int, bool>> sentLocks;
    QList<QMap<QString, QString>> sentSettings;
    QList<std::tuple<QString, int, PortKind>> sentLabels;
    int connects = 0;
    int disconnects = 0;

    void say(const RouterDriverEvent &news) { Q_EMIT event(news); }
    // Answers every held write, accepting or refusing them all, and lets the answers arrive.
    void release(bool accept)
    {
        Q_EMIT released(accept);
        QCoreApplication::processEvents();
    }

    QCoro::Task<> connect() override
    {
        ++connects;
        co_return;
    }
    QCoro::Task<> disconnect() override
    {
        ++disconnects;
        co_return;
    }
    DriverResult take(int source, int destination, int level) override
    {
        const QList<Route> routes{Route{level, destination, source}};
        co_return co_await takeAll(routes);
    }
    DriverResult takeAll(QList<Route> routes) override
    {
        sentRoutes.append(routes);
        co_return co_await answerNow();
    }
    DriverResult setLock(int destination, int level, bool locked) override
    {
        sentLocks.append({destination, level, locked});
        co_return co_await answerNow();
    }
    DriverResult setLabel(QString label, int index, PortKind kind) override
    {
        sentLabels.append({label, index, kind});
        co_return co_await answerNow();
    }
    DriverResult setConfiguration(QMap<QString, QString> settings) override
    {
        sentSettings.append(settings);
        co_return co_await answerNow();
    }
    bool attributesLocks() const override { return locksAttributed; }

Q_SIGNALS:
    void released(bool accepted);

private:
    DriverResult answerNow()
    {
        Answer now = answer;
        if (now == Answer::hold) {
            const bool accepted = co_await qCoro(this, &ScriptedDriver::released);
            now = accepted ? Answer::accept : Answer::refuse;
        }
        if (now == Answer::refuse)
            co_return std::unexpected(refusal);
        co_return {};
    }
};
