#include "diagnostics/QuitSignals.h"

#include "core/TurnReader.h"

#include <QCoreApplication>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int quitPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(quitPipe[0], &byte, 1);
}

} // namespace

QuitSignals::QuitSignals(QObject *parent)
    : QObject(parent)
{
    TurnReader::notices(quitPipe[1], this, QStringLiteral("quit signals"), 1, [] {
        char buffer[16];
        [[maybe_unused]] const ssize_t n = ::read(quitPipe[1], buffer, sizeof buffer);
        QCoreApplication::quit();
        return false;
    });
}

void QuitSignals::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || quitPipe[0] >= 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, quitPipe) != 0)
        return;
    new QuitSignals(app);
    struct sigaction action { };
    action.sa_handler = onQuitSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
}

#include "moc_QuitSignals.cpp"
