#pragma once

#include <QtGlobal>

// A look at the head of an HTTP answer waiting on a socket, taking none of it: libcurl reads a
// head's lines as they come, and what it makes of some depends on how the bytes were split, so the
// intake hands it a plain answer's head only once the head is whole, and judges that itself.
namespace HttpHead {

// The head is the final answer's, with the interim ones ("100 Continue") before it: each is judged.
enum class State {
    whole, // the head has come to its empty line, and holds no NUL byte
    partial, // an answer's head may begin or has begun, has not ended, and the peer may send more
    // a head that came whole, or that the peer stopped inside, holds a NUL byte, which no HTTP
    // answer's head holds
    holdsNul,
    // a head that came whole has a status line without a status code: libcurl's word for it
    // would depend on whether a later head came with it
    noStatus,
    other, // no answer's head, one past `limit` bytes, or the peer stopped sending inside it
};

// Looks at no more than `limit` bytes of what waits, however much came since it was counted.
State look(qintptr socket, qint64 limit);

} // namespace HttpHead
