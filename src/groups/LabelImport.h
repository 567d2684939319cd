#pragma once

#include "core/Port.h"
#include "groups/DelimitedTarget.h"
#include "groups/PortLabels.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Reads port labels from spreadsheet text and from XML files. Written numbers are what the
// operator sees; `IndexOf` maps one to the device's port index, negative for no such port.
namespace LabelImport {

using IndexOf = std::function<qint64(qint64 number, PortKind kind)>;

// XML documents larger than this are not read at all.
inline constexpr qsizetype xmlSizeLimit = 16 * 1024 * 1024;

ParsedLabels parseDelimited(const QString &text, DelimitedTarget target, const IndexOf &indexOf);
// A malformed document gives the labels read before the fault.
ParsedLabels parseXml(const QByteArray &document, const IndexOf &indexOf);

// A whole cell holding a decimal integer with an optional sign, within 64 bits.
std::optional<qint64> number(QStringView cell);
// One line into cells: at tabs when it has one, else at commas; cells trimmed when split. The
// cells are views into the line, made in one pass, so a line of a million cells costs no more
// than its length.
QList<QStringView> splitCells(QStringView line);

} // namespace LabelImport
