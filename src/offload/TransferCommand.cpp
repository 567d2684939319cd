/*
 * Splits a command line with one cursor, which each word leaves on the space after it or at the
 * end.
 */
#include "offload/TransferCommand.h"

std::optional<TransferCommand> TransferCommand::parse(const QString &text)
{
    qsizetype at = 0;
    const auto nextWord = [&]() -> std::optional<QString> {
        while (at < text.size() && text[at] == u' ')
            ++at;
        if (at == text.size())
            return std::nullopt;
        const qsizetype end = text.indexOf(u' ', at);
        const QString word = text.mid(at, end < 0 ? -1 : end - at);
        at = end < 0 ? text.size() : end;
        return word;
    };
    const auto verb = nextWord();
    if (!verb)
        return std::nullopt;
    TransferCommand line{*verb, nextWord(), std::nullopt};
    // Only one space is dropped: "name A  B" gives " B", and "name A " gives an empty rest, not
    // none.
    if (line.deckID && at < text.size())
        line.rest = text.mid(at + 1);
    return line;
}
