#pragma once

#include <QString>

#include <optional>

// One "xfer.command" line: a verb and up to two arguments. Runs of spaces before the first two
// parts are skipped; the third part is the rest of the line after the one space that ends the
// second, unchanged, so a name or a path list may hold spaces.
struct TransferCommand {
    QString verb;
    std::optional<QString> deckID;
    std::optional<QString> rest;

    // None for an empty line or one made only of spaces.
    static std::optional<TransferCommand> parse(const QString &text);
};
