#pragma once

#include <QByteArray>

class QIODevice;

// What a device holds, up to `limit` + 1 bytes, so that a caller can tell "too large" from "just
// fits". The buffer grows with what is read: the length a file reports only sets the first
// reservation, since a special file may report none or a wrong one.
QByteArray readAtMost(QIODevice &device, qint64 limit);
