#pragma once

#include <QTcpServer>

// The one kind of TCP listener the program opens. Every connection it accepts reads at most
// `readBound` bytes ahead of whoever takes it, from the moment it is accepted: while it waits to be
// taken (behind the other readers of its thread, however slow they are) as well as after. What a
// peer sends beyond that waits in a kernel buffer of the same size and slows the peer, so a flood of
// connections holds no more than its pending count times the bound, in the program or the system.
class BoundedListener final : public QTcpServer {
    Q_OBJECT
public:
    explicit BoundedListener(qint64 readBound, QObject *parent = nullptr);

    qint64 readBound() const { return readBound_; }

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    const qint64 readBound_;
};
