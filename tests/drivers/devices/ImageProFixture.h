#pragma once

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>

// The image processor's JSON-RPC service as a separate Python process (imagepro_fixture.py),
// scripted line by line over its standard input; stopped when the fixture goes away.
class ImageProFixture {
public:
    ImageProFixture()
    {
        process_.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(VANTREL_IMAGEPRO_FIXTURE)});
        if (process_.waitForReadyRead(10000))
            port_ = process_.readLine().trimmed().toInt();
    }
    ~ImageProFixture()
    {
        process_.closeWriteChannel();
        process_.kill();
        process_.waitForFinished(3000);
    }

    int port() const { return port_; }

    // How the named methods ("*" for all) answer from now on; null restores the normal reply.
    bool script(const QByteArray &behaviours) { return command("script " + behaviours) == "ok"; }
    bool presets(const QByteArray &list) { return command("presets " + list) == "ok"; }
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
    QByteArray command(const QByteArray &line)
    {
        process_.write(line + '\n');
        process_.waitForBytesWritten(3000);
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(5000))
                return {};
        }
        return process_.readLine().trimmed();
    }

    QProcess process_;
    int port_ = 0;
};
