#pragma once

#include "offload/HyperDeckTransferConfig.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

// What the panel counts over one deck's rows; worked out once per published list.
struct ClipCounts {
    int left = 0; // not done, verified or already
    qint64 leftBytes = 0;
    int failed = 0;
    int firstFailed = -1;
    int active = -1; // first "active" row
    int verifying = -1; // first "verifying" row
    int partial = 0;
    int sendable = 0;
    int verified = 0;
    int already = 0;
    int landed = 0; // already, done or verified
    bool allWhole = true; // every proof "whole"
    bool toVerify = false;
    qint64 safe = 0;
    qint64 total = 0;
    qint64 inFlightLeft = 0; // bytes still to copy of queued, active and verifying rows
    qint64 readBackToCome = 0; // read-back of active rows and queued rows not yet started
};

// The decoded deck and clip lists of one panel, each kept with the exact text it came from, so a
// report that repeats a list costs one comparison instead of a decode.
class ClipCache {
public:
    using ClipRows = QList<HyperDeckTransferConfig::ClipRow>;
    using DeckRows = QList<HyperDeckTransferConfig::DeckRow>;

    // The deck's rows decoded from `raw`, decoding only when `raw` differs from the last text.
    ClipRows rows(const QString &deckID, const QString &raw);
    // The same, with the rows' counts, also kept with the text.
    std::pair<ClipRows, ClipCounts> counted(const QString &deckID, const QString &raw);
    // The deck list decoded from `raw` (not empty), decoding only when it changed.
    DeckRows decks(const QString &raw);
    // Forgets decks not in `listed`, so a panel that saw many decks does not keep them all.
    void keepOnly(const QList<QString> &listed);

    int size() const { return int(memo_.size()); }
    // How many decodes this cache has made; a report that changed nothing adds none.
    qint64 decodes() const { return decodes_; }
    // How many times it has handed freed rows back to the system, each a walk of the heap.
    qint64 trims() const { return trims_; }

    // A full memo is emptied before a new entry goes in.
    static constexpr int cap = 64;

private:
    struct Entry {
        QString raw;
        ClipRows rows;
        ClipCounts counts;
    };
    QHash<QString, Entry> memo_;
    std::optional<std::pair<QString, DeckRows>> deckMemo_;
    int listedCount_ = 0;
    qint64 decodes_ = 0;
    qint64 trims_ = 0;
};
