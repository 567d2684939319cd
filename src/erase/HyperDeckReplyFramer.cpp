#include "erase/HyperDeckReplyFramer.h"

#include "core/TextRules.h"

#include <algorithm>

namespace {

// Where a line break starts at `at`, how long it is (CR LF counts as one); 0 for no break.
qsizetype breakLength(const QString &text, qsizetype at)
{
    if (at >= text.size() || !isLineBreak(text.at(at)))
        return 0;
    return text.at(at) == u'\r' && at + 1 < text.size() && text.at(at + 1) == u'\n' ? 2 : 1;
}

qsizetype nextBreak(const QString &text, qsizetype from)
{
    for (qsizetype i = from; i < text.size(); ++i) {
        if (isLineBreak(text.at(i)))
            return i;
    }
    return -1;
}

} // namespace

std::optional<QString> HyperDeckReplyFramer::next()
{
    // The walk goes on where the last call left it: only what arrived since is looked at.
    Walk &walk = walk_;
    if (walk.phase == Walk::Phase::leading) {
        walk.at = std::max(walk.at, consumed_);
        while (breakLength(buffer_, walk.at) > 0)
            walk.at += breakLength(buffer_, walk.at);
        if (walk.at >= buffer_.size())
            return std::nullopt;
        walk = {Walk::Phase::firstLine, walk.at, walk.at, walk.at};
    }
    if (walk.phase == Walk::Phase::firstLine) {
        const qsizetype firstEnd = nextBreak(buffer_, walk.searched);
        if (firstEnd < 0) {
            walk.searched = buffer_.size();
            return std::nullopt;
        }
        walk.searched = firstEnd;
        const QStringView first =
            trimSpacesAndTabs(QStringView(buffer_).mid(walk.start, firstEnd - walk.start));
        if (!first.endsWith(u':'))
            return take(firstEnd + breakLength(buffer_, firstEnd));
        // A block goes on to its empty line; a CR that ends what came may yet be joined by an LF.
        if (endsInCR(firstEnd))
            return std::nullopt;
        walk.phase = Walk::Phase::blockLines;
        walk.at = firstEnd + breakLength(buffer_, firstEnd);
    }
    while (true) {
        if (walk.at >= buffer_.size())
            return std::nullopt;
        if (const qsizetype blank = breakLength(buffer_, walk.at))
            return take(walk.at + blank);
        const qsizetype lineEnd = nextBreak(buffer_, std::max(walk.at, walk.searched));
        if (lineEnd < 0) {
            walk.searched = buffer_.size();
            return std::nullopt;
        }
        walk.searched = lineEnd;
        if (endsInCR(lineEnd))
            return std::nullopt;
        walk.at = lineEnd + breakLength(buffer_, lineEnd);
    }
}

bool HyperDeckReplyFramer::endsInCR(qsizetype at) const
{
    return at + 1 == buffer_.size() && buffer_.at(at) == u'\r';
}

QString HyperDeckReplyFramer::take(qsizetype end)
{
    const QString reply = buffer_.mid(walk_.start, end - walk_.start);
    consumed_ = end;
    walk_ = {Walk::Phase::leading, end, end, end};
    return reply;
}

void HyperDeckReplyFramer::append(QStringView text)
{
    // What earlier replies took goes once the next text comes.
    if (consumed_ > 0) {
        buffer_.remove(0, consumed_);
        walk_.shift(consumed_);
        consumed_ = 0;
    }
    buffer_ += text;
}

QString HyperDeckReplyFramer::takeRest()
{
    QString rest = buffer_.mid(consumed_);
    clear();
    return rest;
}

void HyperDeckReplyFramer::clear()
{
    buffer_.clear();
    consumed_ = 0;
    walk_ = {};
}
