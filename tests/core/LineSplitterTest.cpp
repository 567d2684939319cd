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
         "a\r\nb\rc\nd",
         {"a", "", "b", "c"},
         "d"},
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

TEST(LineSplitter, DropsWhatPassesTheLimitButNotTheLimitItself)
{
    LineSplitter splitter("\n\n", 10);
    splitter.append(QByteArray(10, 'x'));
    EXPECT_FALSE(splitter.discardOverflow());
    splitter.append("y");
    EXPECT_TRUE(splitter.discardOverflow());
    EXPECT_EQ(splitter.pending(), 0);
    splitter.append("ok\n\n");
    EXPECT_EQ(drain(splitter), QList<QByteArray>{"ok"});
}
