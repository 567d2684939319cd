#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

struct ConfigArchive;
struct Salvo;
class QDateTime;
class QJsonObject;

// The peer form written straight to bytes. Building the whole archive as one JSON tree first
// cost more than writing it, above all for the thousands of port labels; small records still go
// through their own JSON objects.
class PeerFormWriter {
public:
    QByteArray write(const ConfigArchive &archive);

private:
    void string(QStringView text);
    void number(qint64 value);
    void salvo(const Salvo &salvo);
    static QByteArray seconds(const QDateTime &at);
    void key(const QString &name);
    void record(const QJsonObject &object);
    template <typename T, typename Each>
    void map(const QMap<QString, T> &entries, Each each);
    template <typename T, typename Each>
    void list(const QList<T> &items, Each each);
    void labelSide(const QMap<QString, QString> &side);

    QByteArray out_;
};
