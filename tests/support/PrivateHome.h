#pragma once

#include <QTemporaryDir>

// A test or benchmark program's own home for its run, so that the stores, preferences and logs it
// writes never touch the user's files or another run's. HOME, the XDG folders and TMPDIR point
// into it, so every temporary folder the program makes goes with it, whatever holds that folder
// at the end: a fixture kept for the whole run, a child killed.
class PrivateHome {
public:
    // `whose` names the program in the sentence said on standard error when the home cannot be
    // made ("The tests'").
    explicit PrivateHome(const char *whose);
    bool isMade() const { return made_; }
    // Called last, as the program ends through ProcessEnd::now: the journals write their last
    // lines, then the home goes, so that none makes it again.
    void leave();

private:
    QTemporaryDir home_;
    bool made_ = false;
};
