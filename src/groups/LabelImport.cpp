#include "groups/LabelImport.h"

#include "core/BoundedXmlReader.h"
#include "core/TextRules.h"
#include "groups/LabelXMLDelegate.h"

#include <QXmlStreamReader>

namespace {

QStringView trimmedOfSpaces(QStringView line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && line.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && line.at(end - 1) == QLatin1Char(' '))
        --end;
    return line.sliced(begin, end - begin);
}

struct Filler {
    const LabelImport::IndexOf &indexOf;
    ParsedLabels labels;
    qint64 nextSource = 1;
    qint64 nextDestination = 1;

    void store(qint64 number, PortKind kind, const QString &label)
    {
        if (label.isEmpty())
            return;
        const qint64 index = indexOf(number, kind);
        // No device has a port at or past the index limit: a file of a million unnumbered lines
        // gives a million labels a side at most, not one for every line.
        if (index < 0 || index >= deviceIndexLimit)
            return;
        (kind == PortKind::source ? labels.sources : labels.destinations).insert(index, label);
    }

    // The second cell and those after it, joined by single spaces.
    static QString rest(QStringView line, QStringView second, LabelImport::Cells &cells)
    {
        QString joined;
        // No longer than the line, so one allocation holds it however many cells it joins.
        joined.reserve(line.size());
        joined += second;
        while (const std::optional<QStringView> cell = cells.next()) {
            joined += QLatin1Char(' ');
            joined += *cell;
        }
        return std::move(joined).trimmed();
    }

    void oneSide(QStringView line, PortKind kind)
    {
        LabelImport::Cells cells(line);
        const QStringView first = *cells.next();
        const std::optional<QStringView> second = cells.next();
        const std::optional<qint64> written = second ? LabelImport::number(first) : std::nullopt;
        if (written) {
            store(*written, kind, rest(line, *second, cells));
            return;
        }
        qint64 &running = kind == PortKind::source ? nextSource : nextDestination;
        store(running, kind, first.toString());
        ++running;
    }

    void bothSides(QStringView line)
    {
        LabelImport::Cells cells(line);
        const QStringView first = *cells.next();
        const std::optional<QStringView> second = cells.next();
        if (!second) {
            store(nextSource++, PortKind::source, first.toString());
            return;
        }
        if (const std::optional<qint64> written = LabelImport::number(first)) {
            store(*written, PortKind::source, second->toString());
            if (const std::optional<QStringView> third = cells.next())
                store(*written, PortKind::destination, third->toString());
            return;
        }
        store(nextSource++, PortKind::source, first.toString());
        store(nextDestination++, PortKind::destination, second->toString());
    }
};

bool allCellsEmpty(QStringView line)
{
    LabelImport::Cells cells(line);
    while (const std::optional<QStringView> cell = cells.next()) {
        if (!cell->isEmpty())
            return false;
    }
    return true;
}

} // namespace

std::optional<qint64> LabelImport::number(QStringView cell)
{
    qsizetype digitsFrom = 0;
    if (!cell.isEmpty() && (cell.front() == QLatin1Char('+') || cell.front() == QLatin1Char('-')))
        digitsFrom = 1;
    if (digitsFrom == cell.size())
        return std::nullopt;
    for (qsizetype i = digitsFrom; i < cell.size(); ++i) {
        if (cell.at(i) < QLatin1Char('0') || cell.at(i) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 value = cell.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

LabelImport::Cells::Cells(QStringView line)
    : line_(line)
    , separator_(line.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(','))
    , split_(line.contains(separator_))
{ }

std::optional<QStringView> LabelImport::Cells::next()
{
    if (done_)
        return std::nullopt;
    if (!split_) {
        done_ = true;
        return line_;
    }
    const qsizetype at = line_.indexOf(separator_, start_);
    const QStringView cell = line_.sliced(start_, (at < 0 ? line_.size() : at) - start_).trimmed();
    done_ = at < 0;
    start_ = at + 1;
    return cell;
}

ParsedLabels LabelImport::parseDelimited(const QString &text, DelimitedTarget target, const IndexOf &indexOf)
{
    Filler filler{indexOf, {}};
    eachTextLine(text, [&](QStringView raw) {
        const QStringView line = trimmedOfSpaces(raw);
        if (line.isEmpty() || allCellsEmpty(line))
            return;
        switch (target) {
        case DelimitedTarget::sources:
            filler.oneSide(line, PortKind::source);
            break;
        case DelimitedTarget::destinations:
            filler.oneSide(line, PortKind::destination);
            break;
        case DelimitedTarget::both:
            filler.bothSides(line);
            break;
        }
    });
    return filler.labels;
}

ParsedLabels LabelImport::parseXml(const QByteArray &document, const IndexOf &indexOf)
{
    if (document.size() > xmlSizeLimit)
        return {};
    LabelXMLDelegate delegate(indexOf);
    BoundedXmlReader bounded(document, xmlTokenLimit);
    QXmlStreamReader &reader = bounded.reader();
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (bounded.readNext()) {
        case QXmlStreamReader::StartElement:
            delegate.startElement(reader.qualifiedName(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            delegate.endElement(reader.qualifiedName());
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isCDATA())
                delegate.characters(reader.text());
            break;
        default:
            break;
        }
    }
    return ParsedLabels{delegate.sources, delegate.destinations};
}
