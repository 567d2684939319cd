#include "groups/LabelImport.h"
#include "groups/LabelExport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Ports without device numbers: the written number is the index plus one; 0 and below name no port.
qint64 plainIndex(qint64 number, PortKind)
{
    return number - 1;
}

using Labels = QMap<qint64, QString>;

TEST(LabelImportTest, DelimitedText)
{
    struct Case {
        const char *what;
        QString text;
        DelimitedTarget target;
        Labels sources;
        Labels destinations;
    };
    const QList<Case> cases{
        {"numbered lines",
         QStringLiteral("1,Cam One\n3,Cam Three"),
         DelimitedTarget::sources,
         {{0, QStringLiteral("Cam One")}, {2, QStringLiteral("Cam Three")}},
         {}},
        {"blank lines use no number",
         QStringLiteral("A\r\n\n   \n,,\rB\u2028C"),
         DelimitedTarget::sources,
         {{0, QStringLiteral("A")}, {1, QStringLiteral("B")}, {2, QStringLiteral("C")}},
         {}},
        {"empty first cell uses up a number",
         QStringLiteral(",Name\nNext"),
         DelimitedTarget::destinations,
         {},
         {{1, QStringLiteral("Next")}}},
        {"tabs protect commas",
         QStringLiteral("2\tSmith, J"),
         DelimitedTarget::sources,
         {{1, QStringLiteral("Smith, J")}},
         {}},
        {"cells joined with one space",
         QStringLiteral("12, Camera ,Left"),
         DelimitedTarget::sources,
         {{11, QStringLiteral("Camera Left")}},
         {}},
        {"a lone number is a name",
         QStringLiteral("12"),
         DelimitedTarget::sources,
         {{0, QStringLiteral("12")}},
         {}},
        {"quoted numbers are names",
         QStringLiteral("\"4\",x"),
         DelimitedTarget::sources,
         {{0, QStringLiteral("\"4\"")}},
         {}},
        {"number out of range is a name",
         QStringLiteral("99999999999999999999,x"),
         DelimitedTarget::sources,
         {{0, QStringLiteral("99999999999999999999")}},
         {}},
        {"unknown ports are dropped", QStringLiteral("0,Zero\n-3,Minus"), DelimitedTarget::sources, {}, {}},
        {"no port lies at or past the index limit",
         QStringLiteral("1000001,Far\n1000000,Last"),
         DelimitedTarget::sources,
         {{999'999, QStringLiteral("Last")}},
         {}},
        {"both with a number",
         QStringLiteral("4\tIn\tOut\nNext\tOther"),
         DelimitedTarget::both,
         {{3, QStringLiteral("In")}, {0, QStringLiteral("Next")}},
         {{3, QStringLiteral("Out")}, {0, QStringLiteral("Other")}}},
        {"both single cell is a source",
         QStringLiteral("Solo\nPair,Dest"),
         DelimitedTarget::both,
         {{0, QStringLiteral("Solo")}, {1, QStringLiteral("Pair")}},
         {{0, QStringLiteral("Dest")}}},
        {"later lines win",
         QStringLiteral("1,a\n1,b"),
         DelimitedTarget::sources,
         {{0, QStringLiteral("b")}},
         {}},
    };
    for (const Case &c : cases) {
        const ParsedLabels parsed = LabelImport::parseDelimited(c.text, c.target, plainIndex);
        EXPECT_EQ(parsed.sources, c.sources) << c.what;
        EXPECT_EQ(parsed.destinations, c.destinations) << c.what;
    }
}

// One line of megabytes without a break, of a million cells or of one: read in time that grows
// with its length (it took 3.7, 8.5 and 24.6 s for 1, 2 and 4 MB when every cell was a string).
TEST(LabelImportTest, MegabyteLineIsReadInLinearTime)
{
    const QString cells = QStringLiteral("7,").repeated(2'000'000) + QStringLiteral("Last");
    const QString single = QString(4'000'000, u'z');
    const double start = TestSupport::threadCpuMs();
    const ParsedLabels many = LabelImport::parseDelimited(cells, DelimitedTarget::sources, plainIndex);
    const ParsedLabels one = LabelImport::parseDelimited(single, DelimitedTarget::both, plainIndex);
    EXPECT_LT(TestSupport::threadCpuMs() - start, 2000.0);
    ASSERT_EQ(many.sources.size(), 1);
    // The rest of the line: 1,999,999 cells "7" and "Last", joined by single spaces.
    EXPECT_EQ(many.sources.value(6).size(), 1'999'999 + 4 + 1'999'999);
    EXPECT_EQ(one.sources.value(0).size(), single.size());
}

// Distinct empty attributes, so that the tag is well formed however long it is.
QByteArray manyAttributes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += 'a' + QByteArray::number(i) + "=\"\" ";
    return out;
}

TEST(LabelImportTest, Xml)
{
    struct Case {
        const char *what;
        QByteArray xml;
        Labels sources;
        Labels destinations;
    };
    QList<Case> cases{
        {"attribute beats text",
         R"(<r><source index="2" name="Named">text</source><input n="3" name=""> Text </input></r>)",
         {{1, QStringLiteral("Named")}, {2, QStringLiteral("Text")}},
         {}},
        {"ports in an outputs container",
         R"(<r><outputs><port number="1" label="Mon"/><ITEM NUM="2">Desk</ITEM></outputs></r>)",
         {},
         {{0, QStringLiteral("Mon")}, {1, QStringLiteral("Desk")}}},
        {"port outside a container", R"(<r><port number="1" name="x"/></r>)", {}, {}},
        {"numbers continue after the highest",
         R"(<sources><port index="5" name="Five"/><port name="Six"/></sources>)",
         {{4, QStringLiteral("Five")}, {5, QStringLiteral("Six")}},
         {}},
        {"non-numeric number falls back to the counter",
         R"(<sources><port id="x" name="A"/></sources>)",
         {{0, QStringLiteral("A")}},
         {}},
        {"nested element cancels the port",
         R"(<sources><port number="1"><b>bold</b></port></sources>)",
         {},
         {}},
        {"character data is not collected",
         R"(<sources><port number="1"><![CDATA[hidden]]></port></sources>)",
         {},
         {}},
        {"malformed keeps what came before",
         R"(<sources><port number="1" name="A"/><port number="2" name="B"></sources>)",
         {{0, QStringLiteral("A")}},
         {}},
        {"entities are not expanded from outside",
         R"(<!DOCTYPE r [<!ENTITY x SYSTEM "file:///etc/passwd">]><sources><port number="1">&x;</port></sources>)",
         {},
         {}},
        {"an entity the document declares is not expanded",
         R"(<!DOCTYPE r [<!ENTITY x "Cam">]><sources><port number="1">&x;</port></sources>)",
         {},
         {}},
        {"attribute defaults the document declares are not added",
         R"(<!DOCTYPE r [<!ATTLIST port name CDATA "Cam">]><sources><port number="1"/></sources>)",
         {},
         {}},
        {"not xml", "hello", {}, {}},
        {"no port lies at or past the index limit",
         R"(<sources><port number="1000001" name="Far"/><port number="1000000" name="Last"/></sources>)",
         {{999'999, QStringLiteral("Last")}},
         {}},
        {"a tag past the token limit ends the document",
         QByteArray("<sources><port number=\"1\" name=\"A\"/><port ") + manyAttributes(200'000) +
             "/><port number=\"2\" name=\"B\"/></sources>",
         {{0, QStringLiteral("A")}},
         {}},
        {"a tag of more attributes than the reader takes ends the document",
         QByteArray("<sources><port number=\"1\" name=\"A\"/><port ") + manyAttributes(300) +
             "/><port number=\"2\" name=\"B\"/></sources>",
         {{0, QStringLiteral("A")}},
         {}},
        {"nesting past its limit ends the document",
         QByteArray("<sources><port number=\"1\" name=\"A\"/>") + QByteArray("<a>").repeated(300) +
             "<port number=\"2\" name=\"B\"/>",
         {{0, QStringLiteral("A")}},
         {}},
    };
    // A document type whose subset holds a lone quote in a comment: every one of a thousand
    // sources after it is read.
    QByteArray thousand =
        "<!DOCTYPE labels [<!-- the studio's own list --><!ELEMENT labels ANY>]><labels><sources>";
    Labels named;
    for (int port = 1; port <= 1000; ++port) {
        thousand += "<port number=\"" + QByteArray::number(port) + "\" name=\"Cam " +
            QByteArray::number(port) + "\"/>";
        named.insert(port - 1, QStringLiteral("Cam %1").arg(port));
    }
    cases.append({"a quote in a comment of the document type", thousand + "</sources></labels>", named, {}});
    for (const Case &c : cases) {
        const ParsedLabels parsed = LabelImport::parseXml(c.xml, plainIndex);
        EXPECT_EQ(parsed.sources, c.sources) << c.what;
        EXPECT_EQ(parsed.destinations, c.destinations) << c.what;
    }
    EXPECT_TRUE(
        LabelImport::parseXml(QByteArray(LabelImport::xmlSizeLimit + 1, ' '), plainIndex).sources.isEmpty());
}

RouterState device(const QStringList &sources, const QStringList &destinations)
{
    RouterState state;
    state.deviceName = QStringLiteral("Hall & \"Main\"");
    for (int i = 0; i < sources.size(); ++i)
        state.sources.append(Port{i, PortKind::source, sources[i], std::nullopt});
    for (int i = 0; i < destinations.size(); ++i)
        state.destinations.append(Port{i, PortKind::destination, destinations[i], std::nullopt});
    return state;
}

Labels labelsOf(const QList<Port> &ports)
{
    Labels labels;
    for (const Port &port : ports) {
        if (!port.label.trimmed().isEmpty())
            labels.insert(port.index, port.label);
    }
    return labels;
}

TEST(LabelExportTest, ExportsInTheirForms)
{
    const RouterState state = device({QStringLiteral("A"), QStringLiteral("B")},
                                     {QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    EXPECT_EQ(LabelExport::tsv(state), QStringLiteral("1\tA\tX\n2\tB\tY\n3\t\tZ"));
    EXPECT_EQ(
        LabelExport::xml(device({QStringLiteral("R&D's")}, {})),
        QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<routerLabels device=\"Hall &amp; "
            "&quot;Main&quot;\">\n"
            "  <sources>\n    <port number=\"1\" name=\"R&amp;D's\"/>\n  </sources>\n  <destinations>\n\n"
            "  </destinations>\n</routerLabels>"));
}

TEST(LabelExportTest, ExportsImportBack)
{
    const RouterState state =
        device({QStringLiteral("Cam, 1"), QStringLiteral("<Tab>\tSplit"), QStringLiteral("Line\nBreak"),
                QStringLiteral("Ctl\x01"
                               "char"),
                QString(), QStringLiteral("Ünïcødé 🎥"), QStringLiteral("a\"b'c&d")},
               {QStringLiteral("Only"), QStringLiteral("12")});
    Labels sources = labelsOf(state.sources);
    sources[1] = QStringLiteral("<Tab> Split");
    sources[2] = QStringLiteral("Line Break");
    const ParsedLabels fromTsv =
        LabelImport::parseDelimited(LabelExport::tsv(state), DelimitedTarget::both, plainIndex);
    EXPECT_EQ(fromTsv.sources, sources);
    EXPECT_EQ(fromTsv.destinations, labelsOf(state.destinations));

    const ParsedLabels fromXml = LabelImport::parseXml(LabelExport::xml(state).toUtf8(), plainIndex);
    sources[3] = QStringLiteral("Ctlchar");
    EXPECT_EQ(fromXml.sources, sources);
    EXPECT_EQ(fromXml.destinations, labelsOf(state.destinations));
}

} // namespace
