#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

struct RouterConnection;

// The values running copies exchange, and the parsing of what a requesting copy sends. Every
// value carries wire version 1; a reader ignores a newer one.
namespace PeerWire {

// A router as every copy names it, whatever its record there is called.
struct RouterIdentity {
    std::optional<QString> hardwareID;
    QString address; // trimmed, lower-cased host, ":" and the port

    static RouterIdentity of(const RouterConnection &device);
    // Identities that both carry a hardware identifier compare by it alone, else by address.
    bool sameRouter(const RouterIdentity &other) const;
    bool operator==(const RouterIdentity &) const = default;
};

struct WhoItem {
    RouterIdentity router;
    qint64 level = 0;
    qint64 destination = 0;
    qint64 source = 0;
    bool operator==(const WhoItem &) const = default;
};

struct WhoQuestion {
    qint64 wireVersion = 1;
    QList<WhoItem> items;

    QByteArray toJson() const;
    static std::optional<WhoQuestion> fromJson(const QByteArray &bytes);
};

struct WhoAnswer {
    qint64 wireVersion = 1;
    QList<bool> mine;

    QByteArray toJson() const;
    static std::optional<WhoAnswer> fromJson(const QByteArray &bytes);
};

struct Counts {
    qint64 devices = 0;
    qint64 groups = 0;
    qint64 panels = 0;
    qint64 salvos = 0;
    qint64 labels = 0;
    bool isEmpty() const { return devices == 0 && groups == 0 && panels == 0 && salvos == 0 && labels == 0; }
    bool operator==(const Counts &) const = default;
};

struct Offer {
    qint64 wireVersion = 1;
    QString machineName;
    QString appVersion;
    Counts counts;

    QByteArray toJson() const;
    static std::optional<Offer> fromJson(const QByteArray &bytes);
};

// A complete request: "OFFER", "FETCH", "WHO" with its question, or an empty verb for a
// complete text that is none of them.
struct Request {
    QString verb;
    std::optional<WhoQuestion> question;
};

constexpr int whoItemLimit = 64;
// How long a take of this copy counts as its own.
constexpr qint64 journalWindowMs = 15'000;
// None while the bytes may still become a request.
std::optional<Request> parseRequest(const QByteArray &buffer);

struct JournalEntry {
    WhoItem item;
    QDateTime at;
};
// One answer per item (at most 64): whether this copy took that route within the last 15 s.
QList<bool> answer(const WhoQuestion &question, const QList<JournalEntry> &journal, const QDateTime &now);

} // namespace PeerWire
