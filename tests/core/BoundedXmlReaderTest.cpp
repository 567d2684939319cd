#include "core/BoundedXmlReader.h"

#include <QRandomGenerator>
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
        {"tags just within the limits, across the pieces the reader is handed",
         "<r>" + QByteArray(65530, ' ') + "<n" + attributes(256, "x=y").leftJustified(16380, ' ') + "/></r>",
         {"r0", "n256"},
         {}},
        {"a tag of more attributes than the limit, short as it is",
         "<r><n>kept</n><m" + attributes(257) + "/></r>",
         {"r0", "n0", "=4"},
         QStringLiteral("A tag has more than 256 attributes.")},
        {"a tag past the limit, after what stands",
         "<r><n>kept</n><m" + attributes(200, QByteArray(100, 'v')) + "/></r>",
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
        {"a lone quote in a comment of a document type's subset opens nothing",
         "<!DOCTYPE r [<!-- it's --><!NOTATION e SYSTEM \"a>]\"><?pi ok ?>]><r>" +
             QByteArray("<n>a>]</n>").repeated(2000) + "</r>",
         [] {
             QStringList texts = {"r0"};
             for (int i = 0; i < 2000; ++i)
                 texts << "n0"
                       << "=3";
             return texts;
         }(),
         {}},
        // The reader would expand each reference to thousands of characters, or add the defaults
        // to every element named.
        {"an entity declared in the subset",
         "<!DOCTYPE r [<!ENTITY e \"" + QByteArray(4000, 'e') + "\">]><r>" +
             QByteArray("&e;").repeated(5000) + "</r>",
         {},
         QStringLiteral("The document declares entities or attribute lists of its own, which are not read.")},
        {"an attribute list declared in the subset, after a declaration that stands",
         "<!DOCTYPE r [<!ELEMENT r ANY><!ATTLIST r" + attributes(300).replace("=", " CDATA ") + ">]><r/>",
         {},
         QStringLiteral("The document declares entities or attribute lists of its own, which are not read.")},
        {"the same words in a comment and an instruction of the subset",
         "<!DOCTYPE r [<!-- <!ENTITY --><!ELEMENT r ANY><?pi <!ATTLIST ?>]><r>t</r>",
         {"r0", "=1"},
         {}},
    };
    for (const Case &c : cases) {
        const Read read = readAll(c.document);
        EXPECT_EQ(read.texts, c.texts) << c.name;
        EXPECT_EQ(read.error, c.error) << c.name;
    }
}

namespace {

// Every token as the reader gives it, for comparing two readings of one document.
QStringList tokens(QXmlStreamReader &reader, const std::function<QXmlStreamReader::TokenType()> &next)
{
    QStringList read;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = next();
        QString line = QString::number(token) + u' ' + reader.name() + u' ' + reader.text();
        for (const QXmlStreamAttribute &attribute : reader.attributes())
            line += u' ' + attribute.name() + u'=' + attribute.value();
        read.append(line);
    }
    read.append(reader.errorString());
    return read;
}

QByteArray pick(QRandomGenerator &random, const QList<QByteArray> &choices)
{
    return choices.at(random.bounded(int(choices.size())));
}

// A well-formed document whose markup holds the characters that end or open things elsewhere
// (quotes, ">", "]", "--") where they are only data, followed by more than a tag's limit of plain
// elements, so that any misreading of where a tag ends would end the document early.
QByteArray document(QRandomGenerator &random)
{
    const QList<QByteArray> data = {"it's", "say \"x\"", "a > b", "]", "[", "-", "?", "'\"'", "x]]y", "-x-"};
    const QList<QByteArray> comments = {"<!-- " + pick(random, data) + " -->", "<!---->", "<!-- ' -->"};
    QByteArray head = random.bounded(2) ? "<?xml version=\"1.0\"?>" : "";
    int notations = 0;
    if (random.bounded(3) > 0) {
        QByteArray subset;
        for (int item = random.bounded(6); item > 0; --item) {
            switch (random.bounded(4)) {
            case 0:
                subset += pick(random, comments);
                break;
            case 1:
                subset += "<?pi " + pick(random, {"it's", "a > b", "\"", "]"}) + " ?>";
                break;
            case 2:
                subset += "<!ELEMENT n ANY>";
                break;
            default:
                subset += "<!NOTATION e" + QByteArray::number(notations++) + " SYSTEM " +
                    pick(random, {"\"v'>]\"", "'w\">]'", "\"plain\""}) + ">";
            }
        }
        head += "<!DOCTYPE r " + pick(random, {"", "SYSTEM \"a'b.dtd\" "}) + "[" + subset + "]>";
    }
    QByteArray body;
    for (int item = random.bounded(1, 12); item > 0; --item) {
        switch (random.bounded(5)) {
        case 0:
            body += pick(random, comments);
            break;
        case 1:
            body += "<![CDATA[" + pick(random, data).replace("]]", "]") + "]]>";
            break;
        case 2:
            body += "<n a=\"" + pick(random, {"'", ">", "]>", "--"}) + "\" b='" + pick(random, {"\"", ">"}) +
                "'/>";
            break;
        case 3:
            body += "<?pi " + pick(random, {"it's", "\"", ">"}) + "?>";
            break;
        default:
            body += "<t>&amp;'\"</t>";
        }
    }
    return head + "<r>" + body + QByteArray("<p>plain</p>").repeated(1400) + "</r>";
}

} // namespace

// Random documents read through the bounds give every token a plain reading of the whole document
// gives, and no error.
TEST(BoundedXmlReader, ReadsEveryWellFormedDocumentAsThePlainReaderDoes)
{
    QRandomGenerator random(5);
    for (int round = 0; round < 120; ++round) {
        const QByteArray text = document(random);
        QXmlStreamReader plain(text);
        const QStringList expected = tokens(plain, [&] { return plain.readNext(); });
        ASSERT_EQ(expected.last().toStdString(), "") << text.left(400).toStdString();
        BoundedXmlReader bounded(text, 1 << 20);
        ASSERT_EQ(tokens(bounded.reader(), [&] { return bounded.readNext(); }), expected)
            << text.left(400).toStdString();
    }
}
