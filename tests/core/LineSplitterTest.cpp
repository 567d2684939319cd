#include "core/LineSplitter.h"

#include <gtest/gtest.h>

namespace {

QList<QByteArray> drain(LineSplitter &splitter)
{
    QList<QByteArray> frames;
    while (std::optional<QByteArray> frame = splitter.next())
        frames << *frame;
    return frames;
}

struct SplitCase {
    const char *name;
    LineSplitter splitter;
    QByteArray stream;
    QList<QByteArray> frames;
    QByteArray rest;
};

} // namespace

TEST(LineSplitter, CutsTheSameLinesWhateverTheChunking)
{
    const SplitCase cases[] = {
        {"empty-line frames", LineSplitter("\n\n", 100), "A:\n1\n\nB:\n\n\nC", {"A:\n1", "B:"}, "\nC"},
        {"CR or LF lines",
         LineSplitter::endingAtAnyOf("\r\n", 100),
         "a\r\nb\rc\xe9\nd",
         {"a", "", "b", "c\xe9"},
         "d"},
        {"LF lines", LineSplitter::endingAtAnyOf("\n", 100), "a\r\nb\xff\n\nc", {"a\r", "b\xff", ""}, "c"},
    };
    for (const SplitCase &c : cases) {
        for (qsizetype chunk : {qsizetype{1}, qsizetype{2}, qsizetype{5}, c.stream.size()}) {
            LineSplitter splitter = c.splitter;
            QList<QByteArray> frames;
            for (qsizetype at = 0; at < c.stream.size(); at += chunk) {
                splitter.append(QByteArrayView(c.stream).sliced(at, std::min(chunk, c.stream.size() - at)));
                frames << drain(splitter);
            }
            EXPECT_EQ(frames, c.frames) << c.name << " in chunks of " << chunk;
            EXPECT_EQ(splitter.pendingBytes(), c.rest) << c.name << " in chunks of " << chunk;
        }
    }
}

// A line past the limit is dropped whole, with its end, and reported once in its place; the
// limit itself is kept. Whole or in pieces, the same lines come out.
TEST(LineSplitter, DropsWhatPassesTheLimitButNotTheLimitItself)
{
    const QByteArray stream = "a\n\n" + QByteArray(10, 'x') + "\n\n" + QByteArray(11, 'y') + "tail\n\nb\n\n";
    for (qsizetype chunk : {qsizetype{1}, qsizetype{3}, stream.size()}) {
        LineSplitter splitter("\n\n", 10);
        QList<QByteArray> read;
        for (qsizetype at = 0; at < stream.size(); at += chunk) {
            splitter.append(QByteArrayView(stream).sliced(at, std::min(chunk, stream.size() - at)));
            while (true) {
                read << drain(splitter);
                EXPECT_LE(splitter.pending(), 11) << "in chunks of " << chunk;
                if (!splitter.takeOverflow())
                    break;
                read << "(dropped)";
            }
        }
        EXPECT_EQ(read, (QList<QByteArray>{"a", QByteArray(10, 'x'), "(dropped)", "b"}))
            << "in chunks of " << chunk;
    }
}
