#include "core/BoundedListener.h"

#include <QTcpSocket>

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

BoundedListener::BoundedListener(qint64 readBound, QObject *parent)
    : QTcpServer(parent)
    , readBound_(readBound)
{ }

void BoundedListener::incomingConnection(qintptr descriptor)
{
    // Bounded before the socket is armed: a socket that reads as soon as it exists would fill its
    // buffer with whatever the peer sends while it waits in the queue.
    const int kernelBound = int(std::min<qint64>(readBound_, INT_MAX));
    ::setsockopt(int(descriptor), SOL_SOCKET, SO_RCVBUF, &kernelBound, sizeof kernelBound);
    auto *socket = new QTcpSocket(this);
    socket->setReadBufferSize(readBound_);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        ::close(int(descriptor));
        return;
    }
    addPendingConnection(socket);
}

#include "moc_BoundedListener.cpp"
