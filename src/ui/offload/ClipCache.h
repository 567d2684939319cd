#pragma once

#include "offload/HyperDeckTransferConfig.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// The decoded deck and clip lists of one panel, each kept with the exact text it came from, so a
// report that repeats a list costs one comparison instead of a decode.
class ClipCache {
public:
    using ClipRows = QList<HyperDeckTransferConfig::ClipRow>;
    using DeckRows = QList<HyperDeckTransferConfig::DeckRow>;

    // The deck's rows decoded from `raw`, decoding only when `raw` differs from the last text.
    ClipRows rows(const QString &deckID, const QString &raw);
    // The deck list decoded from `raw` (not empty), decoding only when it changed.
    DeckRows decks(const QString &raw);
    // Forgets decks not in `listed`, so a panel that saw many decks does not keep them all.
    void keepOnly(const QList<QString> &listed);

    int size() const { return int(memo_.size()); }
    // How many decodes this cache has made; a report that changed nothing adds none.
    qint64 decodes() const { return decodes_; }

    // A full memo is emptied before a new entry goes in.
    static constexpr int cap = 64;

private:
    struct Entry {
        QString raw;
        ClipRows rows;
    };
    QHash<QString, Entry> memo_;
    std::optional<std::pair<QString, DeckRows>> deckMemo_;
    int listedCount_ = 0;
    qint64 decodes_ = 0;
};
