#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Cuts the text a deck sends during the format conversation into replies: a line, or a block
// whose first line ends with a colon, up to its empty line; breaks before a reply are passed
// over. It remembers how far it got, so text that trickles in is looked at once, however long
// the reply it belongs to.
class HyperDeckReplyFramer {
public:
    void append(QStringView text);
    // The next whole reply, its breaks included; none while it is still coming.
    std::optional<QString> next();
    // What waits for the end of its reply.
    qsizetype pending() const { return buffer_.size() - consumed_; }
    // What waits, as it is; the framer is left empty.
    QString takeRest();
    void clear();

private:
    // The reply the walk began, up to `end`, taken from the buffer.
    QString take(qsizetype end);
    // The break at `at` is a CR with nothing after it yet.
    bool endsInCR(qsizetype at) const;

    // How far the framing of the next reply got: past its leading breaks, through its first
    // line, through the lines of its block; positions are in `buffer_`.
    struct Walk {
        enum class Phase { leading, firstLine, blockLines };
        Phase phase = Phase::leading;
        qsizetype at = 0; // the next character to look at, or the start of the next block line
        qsizetype start = 0; // where the reply begins
        qsizetype searched = 0; // the search for the next break goes on from here
        void shift(qsizetype removed)
        {
            at -= removed;
            start -= removed;
            searched -= removed;
        }
    };

    QString buffer_;
    qsizetype consumed_ = 0;
    Walk walk_;
};
