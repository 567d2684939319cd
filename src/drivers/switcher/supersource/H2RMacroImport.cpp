#include "drivers/switcher/supersource/H2RMacroImport.h"

#include "core/BoundedXmlReader.h"
#include "drivers/switcher/supersource/SuperSourceNumbers.h"

#include <QCollator>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace H2RMacroImport {

namespace {

enum class Kind { flag, input, number };

struct Operation {
    const char *id;
    const char *attribute;
    Kind kind;
    double factor;
    qint64 SuperSourceBox::*number;
    bool SuperSourceBox::*flag;
};

// The ten box operations, in the order they are written for each box.
const std::array<Operation, 10> &operations()
{
    static const std::array<Operation, 10> table{{
        {"SuperSourceV2BoxEnable", "enable", Kind::flag, 1, nullptr, &SuperSourceBox::enabled},
        {"SuperSourceV2BoxInput", "input", Kind::input, 1, nullptr, nullptr},
        {"SuperSourceV2BoxSize", "size", Kind::number, 1000, &SuperSourceBox::size, nullptr},
        {"SuperSourceV2BoxXPosition", "xPosition", Kind::number, 100, &SuperSourceBox::x, nullptr},
        {"SuperSourceV2BoxYPosition", "yPosition", Kind::number, 100, &SuperSourceBox::y, nullptr},
        {"SuperSourceV2BoxMaskEnable", "enable", Kind::flag, 1, nullptr, &SuperSourceBox::cropped},
        {"SuperSourceV2BoxMaskLeft", "left", Kind::number, 1000, &SuperSourceBox::cropLeft, nullptr},
        {"SuperSourceV2BoxMaskTop", "top", Kind::number, 1000, &SuperSourceBox::cropTop, nullptr},
        {"SuperSourceV2BoxMaskRight", "right", Kind::number, 1000, &SuperSourceBox::cropRight, nullptr},
        {"SuperSourceV2BoxMaskBottom", "bottom", Kind::number, 1000, &SuperSourceBox::cropBottom, nullptr},
    }};
    return table;
}

const Operation *operationNamed(QStringView id)
{
    for (const Operation &op : operations()) {
        if (id == QLatin1String(op.id))
            return &op;
    }
    return nullptr;
}

const std::array<std::pair<const char *, qint64>, 8> fixedTokens{{
    {"Black", 0},
    {"ColorBars", 1000},
    {"Color1", 2001},
    {"Color2", 2002},
    {"MediaPlayer1", 3010},
    {"MediaPlayer2", 3020},
    {"MediaPlayer3", 3030},
    {"MediaPlayer4", 3040},
}};

std::optional<qint64> prefixedNumber(const QString &text, QLatin1StringView prefix)
{
    if (!text.startsWith(prefix))
        return std::nullopt;
    return SuperSourceNumbers::decimalInteger(QStringView(text).mid(prefix.size()));
}

void applyValue(SuperSourceBox &box, const Operation &op, const QXmlStreamAttributes &attributes)
{
    const QLatin1StringView name(op.attribute);
    switch (op.kind) {
    case Kind::flag:
        box.*op.flag = attributes.value(name) == QLatin1String("True");
        return;
    case Kind::input:
        if (attributes.hasAttribute(name)) {
            if (const std::optional<qint64> id = sourceId(attributes.value(name).toString()))
                box.source = id;
        }
        return;
    case Kind::number: {
        if (!attributes.hasAttribute(name))
            return;
        bool ok = false;
        const double value = attributes.value(name).toDouble(&ok);
        const double scaled = std::round(value * op.factor);
        if (ok && std::isfinite(scaled) && scaled >= -9.2e18 && scaled <= 9.2e18)
            box.*op.number = qint64(scaled);
        return;
    }
    }
}

struct MacroParser {
    std::map<int, SuperSourceBox> boxes;
    std::optional<QString> macroName;
    QSet<QString> unknownOps;

    void start(QStringView element, const QXmlStreamAttributes &attributes)
    {
        if (element == QLatin1String("Macro")) {
            macroName = attributes.hasAttribute(QLatin1String("name"))
                ? std::optional(attributes.value(QLatin1String("name")).toString())
                : std::nullopt;
            return;
        }
        if (element != QLatin1String("Op") || !attributes.hasAttribute(QLatin1String("id")))
            return;
        const QStringView id = attributes.value(QLatin1String("id"));
        const Operation *op = operationNamed(id);
        if (!op) {
            unknownOps.insert(id.toString());
            return;
        }
        const std::optional<qint64> index =
            SuperSourceNumbers::decimalInteger(attributes.value(QLatin1String("boxIndex")));
        if (!index || *index < 0 || *index > 31)
            return;
        const auto found = boxes.try_emplace(int(*index)).first;
        applyValue(found->second, *op, attributes);
    }
};

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case u'&':
            out += QStringLiteral("&amp;");
            continue;
        case u'<':
            out += QStringLiteral("&lt;");
            continue;
        case u'>':
            out += QStringLiteral("&gt;");
            continue;
        case u'"':
            out += QStringLiteral("&quot;");
            continue;
        case u'\t':
            out += QStringLiteral("&#9;");
            continue;
        case u'\n':
            out += QStringLiteral("&#10;");
            continue;
        case u'\r':
            out += QStringLiteral("&#13;");
            continue;
        default:
            break;
        }
        // Characters XML 1.0 does not allow anywhere: other controls, lone surrogates, FFFE, FFFF.
        if (c < 0x20 || c == 0xFFFE || c == 0xFFFF)
            continue;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (QChar::isSurrogate(c))
            continue;
        out += text[i];
    }
    return out;
}

QString attribute(const char *name, const QString &value)
{
    return QLatin1Char(' ') + QLatin1String(name) + QStringLiteral("=\"") + escaped(value) + QLatin1Char('"');
}

QString operationLine(const Operation &op, int superSource, qsizetype index, const QString &value)
{
    return QStringLiteral("<Op") + attribute("id", QLatin1String(op.id)) +
        attribute("superSource", QString::number(superSource)) +
        attribute("boxIndex", QString::number(index)) + attribute(op.attribute, value) +
        QStringLiteral(" />");
}

QCollator fileManagerOrder()
{
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                       : system);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

} // namespace

std::optional<QByteArray> readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return std::nullopt;
    QByteArray bytes = file.read(maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > maxFileBytes)
        return std::nullopt;
    return bytes;
}

std::optional<qint64> sourceId(const QString &text)
{
    if (const auto camera = prefixedNumber(text, QLatin1StringView("Camera")))
        return camera;
    if (const auto input = prefixedNumber(text, QLatin1StringView("Input")))
        return input;
    for (const auto &[name, id] : fixedTokens) {
        if (text == QLatin1String(name))
            return id;
    }
    return std::nullopt;
}

std::optional<QString> token(qint64 id)
{
    if (id >= 1 && id <= 20)
        return QStringLiteral("Camera") + QString::number(id);
    for (const auto &[name, known] : fixedTokens) {
        if (id == known)
            return QString::fromLatin1(name);
    }
    return std::nullopt;
}

std::optional<SuperSourceLayout> layout(const QByteArray &xml, const QString &fallbackName,
                                        const QString &group, QSet<QString> &unknownOps)
{
    MacroParser parser;
    BoundedXmlReader bounded(xml, maxFileBytes);
    QXmlStreamReader &reader = bounded.reader();
    while (!reader.atEnd()) {
        if (bounded.readNext() == QXmlStreamReader::StartElement)
            parser.start(reader.name(), reader.attributes());
    }
    if (reader.hasError())
        return std::nullopt;
    unknownOps.unite(parser.unknownOps);
    if (parser.boxes.empty())
        return std::nullopt;
    SuperSourceLayout result;
    result.name = parser.macroName.value_or(QString()).trimmed();
    if (result.name.isEmpty())
        result.name = fallbackName;
    result.group = group;
    result.boxes = QList<SuperSourceBox>(parser.boxes.rbegin()->first + 1);
    for (const auto &[index, box] : parser.boxes)
        result.boxes[index] = box;
    return result;
}

Result layouts(const QString &directory)
{
    Result result;
    const QFileInfo folder(directory);
    if (!folder.isDir() || !folder.isReadable() || !folder.isExecutable()) {
        result.skipped.append({folder.fileName(), QStringLiteral("Folder could not be read")});
        return result;
    }
    QStringList paths;
    QDirIterator walk(directory, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        const QString path = walk.next();
        if (QFileInfo(path).suffix().toLower() == QLatin1String("xml"))
            paths.append(path);
    }
    const QCollator collator = fileManagerOrder();
    std::stable_sort(paths.begin(), paths.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    for (const QString &path : paths) {
        const QFileInfo file(path);
        const QString name = file.completeBaseName();
        const std::optional<QByteArray> bytes = readSmallFile(path);
        if (!bytes) {
            result.skipped.append({name, QStringLiteral("File could not be read")});
            continue;
        }
        auto read = layout(*bytes, name, file.dir().dirName(), result.unknownOps);
        if (!read)
            result.skipped.append({name, QStringLiteral("No SuperSource box operations in it")});
        else
            result.layouts.append(std::move(*read));
    }
    return result;
}

QString xmlMacro(const SuperSourceLayout &layout, int superSource)
{
    QStringList lines;
    lines.append(QStringLiteral("<Macro") + attribute("index", QStringLiteral("0")) +
                 attribute("name", layout.name) +
                 attribute("description", QStringLiteral("Created with Vantrel")) + QLatin1Char('>'));
    const auto &ops = operations();
    for (qsizetype i = 0; i < layout.boxes.size(); ++i) {
        const SuperSourceBox &box = layout.boxes[i];
        for (const Operation &op : ops) {
            QString value;
            if (op.kind == Kind::flag) {
                value = box.*op.flag ? QStringLiteral("True") : QStringLiteral("False");
            } else if (op.kind == Kind::input) {
                const std::optional<QString> name = box.source ? token(*box.source) : std::nullopt;
                if (!name)
                    continue;
                value = *name;
            } else {
                value = SuperSourceNumbers::shortestNumber(double(box.*op.number) / op.factor);
            }
            lines.append(operationLine(op, superSource, i, value));
        }
    }
    lines.append(QStringLiteral("</Macro>"));
    return lines.join(QLatin1Char('\n'));
}

} // namespace H2RMacroImport
