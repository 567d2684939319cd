#include "registry/DeviceProbeAnswer.h"

#include "core/TextRules.h"

#include <utility>

namespace {

const QLatin1StringView greetingText("500 connection info");
const QLatin1StringView infoOpener("204 device info:");

} // namespace

bool DeviceProbeAnswer::isRefusal(QStringView line)
{
    if (line.size() < 3)
        return false;
    int value = 0;
    for (qsizetype i = 0; i < 3; ++i) {
        if (!line[i].isDigit() || line[i].unicode() > 0x7F)
            return false;
        value = value * 10 + line[i].digitValue();
    }
    return value >= 100 && value <= 199;
}

void DeviceProbeAnswer::append(QStringView text)
{
    if (!greeted_) {
        recent_ += text;
        greeted_ = recent_.contains(greetingText);
        recent_ = recent_.right(greetingText.size() - 1);
    }
    for (const QChar c : text) {
        if (isLineBreak(c)) {
            // CR LF is one break.
            if (!(std::exchange(afterCR_, c == u'\r') && c == u'\n'))
                endLine();
            continue;
        }
        afterCR_ = false;
        if (blank_ && isSpaceOrTab(c))
            continue;
        blank_ = false;
        if (head_.size() < infoOpener.size())
            head_ += c;
    }
}

void DeviceProbeAnswer::endLine()
{
    if (openerSeen_)
        blankAfterOpener_ = blankAfterOpener_ || blank_;
    else if (head_.startsWith(infoOpener))
        openerSeen_ = true;
    else
        failureSeen_ = failureSeen_ || isRefusal(head_);
    head_.clear();
    blank_ = true;
}

bool DeviceProbeAnswer::isComplete() const
{
    // The text after the last break counts as a line too.
    if (openerSeen_)
        return blankAfterOpener_ || blank_;
    if (head_.startsWith(infoOpener))
        return false;
    return failureSeen_ || isRefusal(head_);
}
