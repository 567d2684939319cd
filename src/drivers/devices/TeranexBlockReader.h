#pragma once

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include <optional>

// Cuts what a converter sends into blocks: lines ended by a line feed, a block ended by an
// empty line. A bare "ACK", "NAK" or "NACK" line is a whole reply on its own even when a
// status block follows it at once. A block longer than `limit` is dropped whole, together with
// its blank line, so a peer cannot make us hold more, and its tail is never read as a block.
class TeranexBlockReader {
public:
    // A converter's longest block (its video adjustments) is a few dozen short lines; a block past
    // this is no converter's.
    static constexpr qsizetype limit = 64 * 1024;

    // A settings block: its header without the colon, and its "key: value" lines with white
    // space around key and value dropped. Lines without a colon or key are skipped.
    struct Settings {
        QString header;
        QMap<QString, QString> pairs;
    };

    // None for a block that is no settings block or holds no pair.
    static std::optional<Settings> settingsOf(QStringView block);
    // The block's first line that is not empty.
    static QStringView firstLine(QStringView block);

    // The complete blocks in the bytes so far, each as its text without the blank line, in order.
    QStringList take(const QByteArray &bytes);

private:
    // Takes the reply lines at `start`; gives where they end.
    qsizetype takeReplyLines(qsizetype start, QStringList *blocks) const;

    QByteArray buffer_;
    bool skipping_ = false; // the buffer holds the tail of a block too long to keep
    qsizetype scanned_ = 0; // where the search for the next blank line goes on
};
