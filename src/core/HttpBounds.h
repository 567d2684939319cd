#pragma once

#include <QtGlobal>

// The most of one answer's body each HTTP client takes through the HttpIntake: a request whose
// answer passes it is ended there, so this is also the most that one request in flight can make
// the program hold for its body (plus the intake's header bound). Each is far above what the
// device or service it talks to ever answers.
namespace HttpBounds {

// A KUMO parameter answer is a few dozen bytes of JSON; the driver asks one at a time.
inline constexpr qint64 kumoAnswer = 1 << 20;

// An Image Pro list answer at the driver's own bound (4,096 destinations of 200-character names)
// stays under this.
inline constexpr qint64 imageProReply = 4 * 1024 * 1024;

// A Panasonic AW camera answers a command with a few characters.
inline constexpr qint64 panasonicAWReply = 64 * 1024;

// A camera panel (Panasonic or Canon) answers a few bytes; a status page is a few KiB.
inline constexpr qint64 panelBody = 64 * 1024;

// A Ki Pro's parameter list, read once as it connects, describes its few hundred parameters and
// their values: well under this on the largest units. One parameter's read or write answers a
// few hundred bytes.
inline constexpr qint64 kiProList = 4 * 1024 * 1024;
inline constexpr qint64 kiProAnswer = 64 * 1024;

// A tally lamp command is answered, like any AW command, with a few characters.
inline constexpr qint64 tallyAnswer = 64 * 1024;

// The report service answers each upload with a small JSON object, and a proxy that turns the
// upload away with a page of a few KiB. Read as JSON, an answer of many tiny values holds about
// twenty times its size for a moment: about 1.3 MB at this bound.
inline constexpr qint64 reportAnswer = 64 * 1024;

// The update feed is read for its first item; a feed of every build ever made stays far below.
inline constexpr qint64 updateFeed = 1 << 20;

// The analytics services' answers to an event or a batch are not read; their status is enough.
inline constexpr qint64 analyticsAnswer = 64 * 1024;

} // namespace HttpBounds
