#pragma once

#include "core/CancelToken.h"
#include "core/HttpBounds.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>
#include <variant>

class HttpIntake;

// Turns one tally lamp of a Panasonic AW camera on or off with the camera's HTTP commands, and
// says whether the camera confirmed it. Red tries "#DA" on aw_ptz, then "TLR:" on aw_cam;
// green has only "TLG:" on aw_cam. Never fails: every outcome is an Answer.
namespace PanasonicCameraTally {

constexpr qint64 timeoutMs = 2000;
// A camera answers a few bytes; a longer body is no camera's answer.
constexpr qint64 bodyLimit = HttpBounds::tallyAnswer;

struct Done {
    bool operator==(const Done &) const = default;
};
struct Unreachable {
    bool operator==(const Unreachable &) const = default;
};
struct Refused {
    QString text; // the camera's last answer, trimmed
    bool operator==(const Refused &) const = default;
};
using Answer = std::variant<Done, Unreachable, Refused>;

// Cancelling the token abandons the request in flight, which then counts as no answer.
QCoro::Task<Answer> set(QString address, bool red, bool on, CancelToken cancel = {});

// The one HTTP client of the tally commands: no cache, no redirects.
HttpIntake &network();
// The cameras' port, 80; tests point it at a fixture's.
void setPort(int port);

} // namespace PanasonicCameraTally
