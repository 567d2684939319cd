#pragma once

#include "core/DispatchedName.h"
#include "core/DriverError.h"
#include "core/HttpAnswer.h"
#include "core/Port.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <QUrl>

#include <expected>
#include <optional>
#include <vector>

// The request and answer forms of the KUMO's HTTP parameter interface. The router numbers its
// ports from 1 and the program from 0, so every parameter name carries index + 1.
namespace KumoProtocol {

// No KUMO has more ports than this on either side: the largest is 64 x 64.
inline constexpr int portLimit = 64;

// Each parameter the driver reads, as its request names it ("#" standing for the port, which the
// router numbers from 1), and the numbers its answer's "value" is read within: a port count or
// a source number, from 1 to portLimit; none where the value is a port's name. The requests are
// written from this table, so a parameter the driver reads tomorrow is in it.
struct Read {
    DispatchedName param;
    qint64 valueFirst = 0;
    qint64 valueLast = -1;

    bool numberedValue() const { return valueLast >= valueFirst; }
};
const std::vector<Read> &reads();

QString sourceCountParam();
QString destinationCountParam();
// "eParamID_XPT_Source3_Line_1" for source index 2.
QString labelParam(PortKind kind, int index);
// "eParamID_XPT_Destination5_Status" for destination index 4.
QString statusParam(int destination);

// The request path of a read or a write, relative to the router's base address.
QString readPath(const QString &param);
QString writePath(const QString &param, const QString &value);

// The full address of a request; none when the host or port cannot form a valid address. The
// host is set as a host only, so that nothing typed into it can change the path or the query.
std::optional<QUrl> url(const QString &host, int storedPort, const QString &path);

// A label as UTF-8 with every byte outside the plain query characters escaped, including
// "&", "=", "+", "?", "/" and "#"; none when the text is not valid Unicode, since sending it
// unescaped could smuggle other parameters into the request.
std::optional<QByteArray> encodeLabel(const QString &label);

// The member "value" of a JSON answer; undefined when the answer is an object without it or
// not an object. A body that is not JSON fails with the JSON reader's own description.
std::expected<QJsonValue, DriverError> value(const QByteArray &body);
// A whole number: a JSON integer, a decimal integer text, or a JSON number with a fraction
// rounded half away from zero; none for anything else or outside 64-bit range.
std::optional<qint64> integer(const QJsonValue &value);
// A port name: a non-empty JSON string, or a JSON integer as its decimal text.
std::optional<QString> label(const QJsonValue &value);
QString defaultLabel(PortKind kind, int index);
// The source index a reported source number stands for; none for numbers below 1 and for
// numbers beyond any KUMO's ports.
std::optional<int> sourceIndex(qint64 number);

// The error of a finished request: "HTTP " and the status for any status but 200, the network
// failure's own sentence when no answer came.
std::optional<DriverError> failure(const HttpAnswer &answer, const QString &host, int port);

} // namespace KumoProtocol
