#pragma once

#include "offload/HyperDeckTransferConfig.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <optional>

class ConnectionStore;
class RouterController;

// What the clip offload can vouch for on one deck before its media is erased, and the way to
// erase it through the offload engine when one reads it. Computed on demand on the main thread.
struct DeckSeal {
    struct Verdict {
        enum class Kind { transportOffline, unlisted, counted, untracked };
        Kind kind = Kind::untracked;
        QString transport;
        qint64 verified = 0;
        qint64 sampled = 0;
        qint64 unchecked = 0;
        qint64 missing = 0;
        bool operator==(const Verdict &) const = default;
    };
    struct Route {
        QPointer<RouterController> controller;
        QString deckID;
        QString transport;
    };

    Verdict verdict;
    std::optional<Route> route;

    static DeckSeal read(const QString &host, ConnectionStore &store);
    std::optional<QString> counts() const;
    QString headline() const;
    // Every clip listed on the deck is on the server and read back.
    bool isVerified() const;
    // Equal by verdict; the route takes no part.
    bool operator==(const DeckSeal &other) const { return verdict == other.verdict; }

    // The decode cache: a redraw with unchanged settings costs a look-up and a text compare.
    class Decoded {
    public:
        static Decoded &shared();
        QList<HyperDeckTransferConfig::DeckRow> decks(const RouterController *controller, const QString &raw);
        QList<HyperDeckTransferConfig::ClipRow> rows(const QString &deckID, const QString &raw);
        // The counts of a deck's clip rows, worked out once per clip text.
        Verdict counted(const QString &deckID, const QString &raw, const QString &transport);
        qint64 decodes() const { return decodes_; }

    private:
        template <typename Row>
        struct Cached {
            QString raw;
            QList<Row> rows;
            std::optional<Verdict> counts;
        };
        QHash<const RouterController *, Cached<HyperDeckTransferConfig::DeckRow>> roster_;
        QHash<QString, Cached<HyperDeckTransferConfig::ClipRow>> clips_;
        qint64 decodes_ = 0;
    };
};
