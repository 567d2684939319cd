#pragma once

#include <QString>
#include <QStringView>

// Follows a deck's answer to "device info" as it arrives and tells when it is complete (the
// device information block has ended, or the deck refused) and whether the greeting has come.
// It looks at each character once, so an answer trickled a byte at a time costs no more than
// the answer.
class DeviceProbeAnswer {
public:
    void append(QStringView text);
    // The deck's greeting, "500 connection info", has come.
    bool greeted() const { return greeted_; }
    bool isComplete() const;
    // A reply line whose status number is 100…199: a deck's refusal.
    static bool isRefusal(QStringView line);

private:
    void endLine();

    // The current line (the text after the last break) with its leading spaces and tabs left
    // out, as far as it tells a line apart; and whether it is blank so far.
    QString head_;
    bool blank_ = true;
    bool afterCR_ = false; // the last character was a CR, which an LF joins
    bool openerSeen_ = false; // the device information block began
    bool blankAfterOpener_ = false;
    bool failureSeen_ = false;
    bool greeted_ = false;
    QString recent_; // the last characters, in which the greeting may have begun
};
