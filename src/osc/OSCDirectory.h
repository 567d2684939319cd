#pragma once

#include "osc/OSCCommand.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <expected>
#include <optional>

class PortNumbers;
struct Port;

// The devices (or groups) that addresses may name, in the caller's order. Each entry is
// addressed by the token of its name, or by its id when the name gives no token or shares its
// token with another entry.
class OSCDirectory {
public:
    struct Entry {
        QUuid id;
        QString name;
        bool operator==(const Entry &) const = default;
    };

    OSCDirectory() = default;
    OSCDirectory(QList<Entry> entries, QString noun);

    const QList<Entry> &entries() const { return entries_; }
    const QString &noun() const { return noun_; }

    // main_router for "Main Router"; none for a blank name or one holding a forbidden or
    // control character.
    static std::optional<QString> token(const QString &name);
    // The word that addresses the entry: its token when unique, else its id text.
    QString addressToken(const QUuid &id) const;
    std::expected<QUuid, OSCRefusal> resolve(const QString &word) const;
    // A port's number is its device number when it has one, else its index + 1; the result is
    // the port's index. `numbers` follows `ports`. `noun` is lower-cased in the texts.
    static std::expected<int, OSCRefusal> resolvePort(const OSCPortRef &ref, const QList<Port> &ports,
                                                      const PortNumbers &numbers, const QString &noun,
                                                      const QString &device);
    // The id in upper-case canonical text, as addresses write it.
    static QString idText(const QUuid &id);

private:
    QList<Entry> entries_;
    QString noun_;
    QHash<QUuid, qsizetype> index_;
    // Lower-cased token to the entries that have it, in order.
    QHash<QString, QList<qsizetype>> byToken_;
    QList<std::optional<QString>> tokens_;
};
