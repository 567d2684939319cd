#pragma once

#include <mutex>
#include <vector>

// Ends blocking FTP conversations from another thread. Every socket they hold is shut down, which
// wakes at once a connect, read or write waiting on it, and no socket opens after the abort.
class FTPAbort {
public:
    // Watches every FTP socket of the process besides any abort of its own; pulled when the
    // program ends, so that no conversation holds the exit.
    static FTPAbort &process();

    void abort();
    bool aborted() const;
    // Takes in a socket just made; false once aborted, and the caller closes it and gives up.
    bool watch(int fd);
    // Called before the socket is closed, so that an abort never reaches a number reused since.
    void forget(int fd);

private:
    mutable std::mutex lock_;
    bool aborted_ = false;
    std::vector<int> sockets_;
};
