#include "groups/LabelImport.h"

#include "core/TextRules.h"
#include "groups/LabelXMLDelegate.h"

#include <QXmlStreamReader>

namespace {

// The non-empty lines as views into the text: no line is copied.
QList<QStringView> lines(const QString &text)
{
    QList<QStringView> result;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        if (i > start)
            result.append(QStringView(text).sliced(start, i - start));
        start = i + 1;
    }
    return result;
}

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
        if (index < 0)
            return;
        (kind == PortKind::source ? labels.sources : labels.destinations).insert(index, label);
    }

    // The cells after the first, joined by single spaces.
    static QString rest(const QList<QStringView> &cells)
    {
        QString joined;
        for (qsizetype i = 1; i < cells.size(); ++i) {
            if (i > 1)
                joined += QLatin1Char(' ');
            joined += cells.at(i);
        }
        return joined.trimmed();
    }

    void oneSide(const QList<QStringView> &cells, PortKind kind)
    {
        const std::optional<qint64> written =
            cells.size() >= 2 ? LabelImport::number(cells.first()) : std::nullopt;
        if (written) {
            store(*written, kind, rest(cells));
            return;
        }
        qint64 &running = kind == PortKind::source ? nextSource : nextDestination;
        store(running, kind, cells.first().toString());
        ++running;
    }

    void bothSides(const QList<QStringView> &cells)
    {
        if (cells.size() == 1) {
            store(nextSource++, PortKind::source, cells.first().toString());
            return;
        }
        if (const std::optional<qint64> written = LabelImport::number(cells.first())) {
            store(*written, PortKind::source, cells.at(1).toString());
            if (cells.size() >= 3)
                store(*written, PortKind::destination, cells.at(2).toString());
            return;
        }
        store(nextSource++, PortKind::source, cells.first().toString());
        store(nextDestination++, PortKind::destination, cells.at(1).toString());
    }
};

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

QList<QStringView> LabelImport::splitCells(QStringView line)
{
    const QChar separator = line.contains(QLatin1Char('\t')) ? QLatin1Char('\t') : QLatin1Char(',');
    if (!line.contains(separator))
        return {line};
    QList<QStringView> cells;
    qsizetype start = 0;
    for (;;) {
        const qsizetype at = line.indexOf(separator, start);
        cells.append(line.sliced(start, (at < 0 ? line.size() : at) - start).trimmed());
        if (at < 0)
            return cells;
        start = at + 1;
    }
}

ParsedLabels LabelImport::parseDelimited(const QString &text, DelimitedTarget target, const IndexOf &indexOf)
{
    Filler filler{indexOf, {}};
    for (const QStringView raw : lines(text)) {
        const QStringView line = trimmedOfSpaces(raw);
        if (line.isEmpty())
            continue;
        const QList<QStringView> cells = splitCells(line);
        if (std::all_of(cells.begin(), cells.end(), [](QStringView cell) { return cell.isEmpty(); }))
            continue;
        switch (target) {
        case DelimitedTarget::sources:
            filler.oneSide(cells, PortKind::source);
            break;
        case DelimitedTarget::destinations:
            filler.oneSide(cells, PortKind::destination);
            break;
        case DelimitedTarget::both:
            filler.bothSides(cells);
            break;
        }
    }
    return filler.labels;
}

ParsedLabels LabelImport::parseXml(const QByteArray &document, const IndexOf &indexOf)
{
    if (document.size() > xmlSizeLimit)
        return {};
    LabelXMLDelegate delegate(indexOf);
    QXmlStreamReader reader(document);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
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
