#pragma once

#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

// The image processor's JSON-RPC service as a separate Python process (imagepro_fixture.py),
// scripted line by line over its standard input; stopped when the fixture goes away.
class ImageProFixture {
public:
    ImageProFixture()
    {
        process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VANTREL_IMAGEPRO_FIXTURE)});
        port_ = answer(10000).toInt();
    }
    ~ImageProFixture()
    {
        process_.closeWriteChannel();
        process_.kill();
        process_.waitForFinished(3000);
    }

    int port() const { return port_; }

    // How the named methods ("*" for all) answer from now on; null restores the normal reply.
    bool script(const QByteArray &behaviours)
    {
        return command("script " + QJsonDocument::fromJson(behaviours).toJson(QJsonDocument::Compact)) ==
            "ok";
    }
    bool presets(const QByteArray &list) { return command("presets " + list) == "ok"; }
    bool auxes(const QByteArray &list) { return command("auxes " + list) == "ok"; }
    bool inputs(const QByteArray &list) { return command("inputs " + list) == "ok"; }
    // The size in bytes of the answer carrying `response`, whatever the request's id.
    static qsizetype answerSize(const QJsonValue &response)
    {
        const QJsonObject result{{QStringLiteral("success"), 0}, {QStringLiteral("response"), response}};
        const QJsonObject body{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                               {QStringLiteral("id"), QString()},
                               {QStringLiteral("result"), result}};
        const qsizetype emptyID = 2; // ""
        return QJsonDocument(body).toJson(QJsonDocument::Compact).size() - emptyID + idWidth;
    }
    // Every request received so far: its path, content type and JSON-RPC body.
    QJsonArray log() { return QJsonDocument::fromJson(command("log")).array(); }
    // The JSON-RPC bodies alone.
    QList<QJsonObject> requests()
    {
        QList<QJsonObject> bodies;
        for (const QJsonValue &entry : log())
            bodies.append(entry.toObject().value(QLatin1String("request")).toObject());
        return bodies;
    }

private:
    static constexpr qsizetype idWidth = 12; // as the service pads its answers

    QByteArray command(const QByteArray &line)
    {
        process_.write(line + '\n');
        process_.waitForBytesWritten(3000);
        return answer(5000);
    }

    // One whole line: the end of a line may arrive in a write of its own, and a wait can end
    // early without data (another child process ending wakes it), so the deadline is kept here.
    QByteArray answer(int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (!process_.canReadLine() && !deadline.hasExpired() && process_.state() != QProcess::NotRunning)
            process_.waitForReadyRead(100);
        return process_.canReadLine() ? process_.readLine().trimmed() : QByteArray();
    }

    QProcess process_;
    int port_ = 0;
};
