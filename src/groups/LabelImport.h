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

// Label files (XML, CSV or TSV) larger than this are not read at all.
inline constexpr qsizetype xmlSizeLimit = 16 * 1024 * 1024;
// Spreadsheet text holds at most this many times its UTF-8 size while it is read, the text
// itself included: about 110 bytes a label kept, so a file of one short label a line holds 16
// times its size (a million labels a side at most), one endless line 2 to 4 times.
inline constexpr qint64 delimitedHeldPerByte = 16;
// The longest tag, text or comment of an XML label file: a label is a few hundred characters,
// and the reader checks each attribute of a tag against all before it, so a tag of 64 KiB of
// distinct attributes costs it a fraction of a second where one of 1 MiB cost over a minute.
inline constexpr qsizetype xmlTokenLimit = 64 * 1024;
// An XML file holds at most this many times its size while it is read: about 110 bytes a label
// kept, so a file of one label an element holds 7.6 times its size; one element of endless
// attributes ends the document at `BoundedXmlReader::attributeLimit`.
inline constexpr qint64 xmlHeldPerByte = 9;

ParsedLabels parseDelimited(const QString &text, DelimitedTarget target, const IndexOf &indexOf);
// A malformed document gives the labels read before the fault.
ParsedLabels parseXml(const QByteArray &document, const IndexOf &indexOf);

// A whole cell holding a decimal integer with an optional sign, within 64 bits.
std::optional<qint64> number(QStringView cell);
// One line's cells, read one at a time: at tabs when it has one, else at commas; cells trimmed
// when split. They are views into the line and no list of them is kept, so a line of millions
// of cells costs no more than its length.
class Cells {
public:
    explicit Cells(QStringView line);
    // The next cell; none past the last. A line always has a first.
    std::optional<QStringView> next();

private:
    QStringView line_;
    QChar separator_;
    bool split_ = false;
    bool done_ = false;
    qsizetype start_ = 0;
};

} // namespace LabelImport
