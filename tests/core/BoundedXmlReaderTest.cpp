#include "core/BoundedXmlReader.h"

#include <gtest/gtest.h>

namespace {

struct Read {
    QStringList texts; // each element's name, and each text as "=…"
    QString error;
};

Read readAll(const QByteArray &document, qsizetype tokenLimit = 1 << 20)
{
    BoundedXmlReader bounded(document, tokenLimit);
    Read read;
    while (!bounded.atEnd()) {
        const QXmlStreamReader::TokenType token = bounded.readNext();
        QXmlStreamReader &reader = bounded.reader();
        if (token == QXmlStreamReader::StartElement)
            read.texts.append(reader.name().toString() + QString::number(reader.attributes().size()));
        else if (token == QXmlStreamReader::Characters && !reader.isWhitespace())
            read.texts.append(QStringLiteral("=%1").arg(reader.text().size()));
    }
    read.error = bounded.reader().errorString();
    return read;
}

// A tag of `count` attributes, each named anew.
QByteArray attributes(int count, QByteArray value = {})
{
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"" + value + '"';
    return text;
}

} // namespace

TEST(BoundedXmlReader, LongTextsAreReadWholeAndLongTagsEndTheDocument)
{
    const QByteArray longText(300 * 1024, 'x');
    struct Case {
        const char *name;
        QByteArray document;
        QStringList texts;
        QString error;
    };
    const Case cases[] = {
        {"a long text, comment and character data",
         "<r><n>" + longText + "</n><!-- " + longText + " --><c><![CDATA[" + longText + "]]></c></r>",
         {"r0", "n0", "=307200", "c0", "=307200"},
         {}},
        {"attribute values that hold markup",
         "<r><n a=\"b>\" b='x>y' c=\"--> ]]>\">t</n></r>",
         {"r0", "n3", "=1"},
         {}},
        {"tags just within the limit, across the pieces the reader is handed",
         "<r>" + QByteArray(65530, ' ') + "<n" + attributes(1500).leftJustified(16380, ' ') + "/></r>",
         {"r0", "n1500"},
         {}},
        {"a tag past the limit, after what stands",
         "<r><n>kept</n><m" + attributes(5000) + "/></r>",
         {"r0", "n0", "=4"},
         QStringLiteral("A tag is longer than 16384 bytes.")},
        {"a tag past the limit in long values",
         "<r><m" + attributes(3, QByteArray(6000, 'v')) + "/></r>",
         {"r0"},
         QStringLiteral("A tag is longer than 16384 bytes.")},
        {"a declaration is a tag",
         "<!DOCTYPE r [" + QByteArray(20000, ' ') + "]><r/>",
         {},
         QStringLiteral("A tag is longer than 16384 bytes.")},
    };
    for (const Case &c : cases) {
        const Read read = readAll(c.document);
        EXPECT_EQ(read.texts, c.texts) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
    }
}
