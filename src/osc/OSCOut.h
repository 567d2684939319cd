#pragma once

#include "osc/OSCValues.h"

#include <QList>
#include <QString>

#include <optional>

struct Port;
struct RouterState;

// The messages the server sends about a device: "/vantrel/<token>/<word>".
namespace OSCOut {

qint32 clamped(qint64 value);
// A port's number: its device number when it has one, else its index + 1.
qint64 portNumber(int index, const QList<Port> &ports);

OSCMessage routed(const RouterState &state, const QString &token, int level, int destination,
                  std::optional<int> source, const QString &origin);
OSCMessage locked(const RouterState &state, const QString &token, int destination, bool locked,
                  const QString &owner);
OSCMessage connected(const QString &token, bool connected);
OSCMessage transport(const QString &token, const QString &status);
OSCMessage recording(const QString &token, bool recording);
OSCMessage error(const QString &address, const QString &reason);

} // namespace OSCOut
