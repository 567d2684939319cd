#pragma once

#include <QtGlobal>

// The most of one answer's body each HTTP client takes through the HttpIntake: a request whose
// answer passes it is ended there, so this is also the most that one request in flight can make
// the program hold for its body (plus the intake's header bound). Each is far above what the
// device or service it talks to ever answers.
namespace HttpBounds {

// A KUMO parameter answer is a few dozen bytes of JSON; the driver asks one at a time.
inline constexpr qint64 kumoAnswer = 1 << 20;

} // namespace HttpBounds
