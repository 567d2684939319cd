#include "drivers/camera/VISCAFramer.h"

namespace {
constexpr char terminator = char(0xFF);
}

void VISCAFramer::feed(QByteArrayView bytes, const Handler &handler)
{
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf(terminator, start);
        if (end < 0) {
            if (!discarding_) {
                partial_.append(bytes.sliced(start));
                if (partial_.size() > partialLimit) {
                    partial_.clear();
                    discarding_ = true;
                }
            }
            return;
        }
        const QByteArrayView piece = bytes.sliced(start, end + 1 - start);
        start = end + 1;
        if (discarding_) {
            discarding_ = false;
            continue;
        }
        if (partial_.isEmpty()) {
            // A message too long to have waited whole is dropped whole too, as in pieces.
            if (piece.size() <= partialLimit + 1)
                handler(piece);
            continue;
        }
        partial_.append(piece);
        const QByteArray message = std::exchange(partial_, {});
        if (message.size() <= partialLimit + 1)
            handler(message);
    }
}

void VISCAFramer::reset()
{
    partial_.clear();
    discarding_ = false;
}
