#include "drivers/switcher/supersource/H2RMacroImport.h"
#include "SuperSourceBoxes.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray op(const char *id, int boxIndex, const char *attribute, const char *value, int superSource = 0)
{
    return QByteArray("<Op id=\"") + id + "\" superSource=\"" + QByteArray::number(superSource) +
        "\" boxIndex=\"" + QByteArray::number(boxIndex) + "\" " + attribute + "=\"" + value + "\" />\n";
}

QByteArray macro(const QByteArray &ops, const QByteArray &name = "Imported")
{
    return "<Macros><Macro index=\"0\" name=\"" + name + "\" description=\"\">\n" + ops + "</Macro></Macros>";
}

std::optional<SuperSourceLayout> read(const QByteArray &xml, QSet<QString> *unknown = nullptr)
{
    QSet<QString> ignored;
    return H2RMacroImport::layout(xml, QStringLiteral("fallback"), QStringLiteral("G"),
                                  unknown ? *unknown : ignored);
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// xmllint's verdict on one exported macro: empty when well formed.
QString xmllintComplaint(const QString &xml)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/macro.xml");
    write(path, xml.toUtf8());
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
    if (!lint.waitForFinished(10000))
        return QStringLiteral("xmllint did not finish");
    if (lint.exitStatus() != QProcess::NormalExit || lint.exitCode() != 0)
        return QString::fromUtf8(lint.readAllStandardError()) + QStringLiteral("exit ") +
            QString::number(lint.exitCode());
    return {};
}

} // namespace

TEST(MacroXmlReading, OperationsAndValues)
{
    const auto only2 = read(macro(op("SuperSourceV2BoxEnable", 2, "enable", "True")));
    ASSERT_TRUE(only2);
    ASSERT_EQ(only2->boxes.size(), 3);
    EXPECT_EQ(only2->boxes[0], SuperSourceBox{});
    EXPECT_TRUE(only2->boxes[2].enabled);
    EXPECT_EQ(only2->name, QStringLiteral("Imported"));
    EXPECT_EQ(only2->group, QStringLiteral("G"));
    EXPECT_FALSE(only2->art || only2->border);

    EXPECT_FALSE(read(macro(op("SuperSourceV2BoxEnable", 32, "enable", "True") +
                            op("SuperSourceV2BoxEnable", -1, "enable", "True") +
                            "<Op id=\"SuperSourceV2BoxEnable\" boxIndex=\"two\" enable=\"True\" />")));

    struct Case {
        QByteArray ops;
        SuperSourceBox expected;
    };
    SuperSourceBox defaults;
    SuperSourceBox size63 = defaults;
    size63.size = 63;
    SuperSourceBox left813 = defaults;
    left813.x = -813;
    SuperSourceBox sourced = defaults;
    const auto withSource = [&](qint64 id) {
        SuperSourceBox b = defaults;
        b.source = id;
        return b;
    };
    const Case cases[] = {
        {op("SuperSourceV2BoxSize", 0, "size", "0.0625"), size63},
        {op("SuperSourceV2BoxXPosition", 0, "xPosition", "-8.125"), left813},
        {op("SuperSourceV2BoxSize", 0, "size", "abc"), defaults},
        {op("SuperSourceV2BoxSize", 0, "size", "inf"), defaults},
        {op("SuperSourceV2BoxSize", 0, "size", "1e300"), defaults},
        {op("SuperSourceV2BoxEnable", 0, "enable", "true"), defaults},
        {op("SuperSourceV2BoxInput", 0, "input", "Input7"), withSource(7)},
        {op("SuperSourceV2BoxInput", 0, "input", "Camera25"), withSource(25)},
        {op("SuperSourceV2BoxInput", 0, "input", "Camera-2"), withSource(-2)},
        {op("SuperSourceV2BoxInput", 0, "input", "MediaPlayer1"), withSource(3010)},
        {op("SuperSourceV2BoxInput", 0, "input", "Camera"), sourced},
        {op("SuperSourceV2BoxInput", 0, "input", "Camera5x"), sourced},
        {op("SuperSourceV2BoxInput", 0, "input", "Foo"), sourced},
        {op("SuperSourceV2BoxInput", 0, "input", "Camera3") + op("SuperSourceV2BoxInput", 0, "input", "Foo"),
         withSource(3)},
    };
    for (const Case &c : cases) {
        const auto layout = read(macro(c.ops));
        ASSERT_TRUE(layout) << c.ops.constData();
        EXPECT_EQ(layout->boxes.value(0), c.expected) << c.ops.constData();
    }

    const auto both = read(macro(op("SuperSourceV2BoxEnable", 0, "enable", "True", 1) +
                                 op("SuperSourceV2BoxEnable", 1, "enable", "True", 0)));
    ASSERT_TRUE(both);
    EXPECT_EQ(both->boxes.size(), 2);
}

TEST(MacroXmlReading, NamesUnknownOperationsAndBadXml)
{
    const QByteArray ops = op("SuperSourceV2BoxEnable", 0, "enable", "True");
    EXPECT_EQ(read("<Macros><Macro name=\"First\"/><Macro name=\"Last\">" + ops + "</Macro></Macros>")->name,
              QStringLiteral("Last"));
    EXPECT_EQ(read("<Macro>" + ops + "</Macro>")->name, QStringLiteral("fallback"));
    EXPECT_EQ(read(macro(ops, "   "))->name, QStringLiteral("fallback"));
    EXPECT_EQ(read(macro(ops, " &#10;Padded\t"))->name, QStringLiteral("Padded"));

    QSet<QString> unknown;
    ASSERT_TRUE(read(macro(ops + op("TransitionMix", 0, "rate", "25") + op("TransitionMix", 0, "rate", "5")),
                     &unknown));
    EXPECT_EQ(unknown, QSet<QString>{QStringLiteral("TransitionMix")});
    QSet<QString> untouched;
    EXPECT_FALSE(read(macro(ops + op("Other", 0, "x", "1")) + "<unclosed", &untouched));
    EXPECT_TRUE(untouched.isEmpty());
    EXPECT_FALSE(read("<!DOCTYPE m [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><Macro name=\"&e;\">" + ops +
                      "</Macro>"));
    // A file that declares entities of its own, or attribute defaults, is refused whole: the
    // reader would expand each reference to thousands of characters and add the defaults to
    // every element named.
    EXPECT_FALSE(read("<!DOCTYPE m [<!ENTITY n \"Wide\">]>" + macro(ops, "&n;")));
    EXPECT_FALSE(read("<!DOCTYPE m [<!ATTLIST Op boxIndex CDATA \"0\">]>" +
                      macro("<Op id=\"SuperSourceV2BoxEnable\" enable=\"True\"/>")));
    QByteArray crowded = "<Op id=\"SuperSourceV2BoxEnable\" boxIndex=\"0\" enable=\"True\"";
    for (int i = 0; i < 300; ++i)
        crowded += " a" + QByteArray::number(i) + "=\"\"";
    EXPECT_FALSE(read(macro(crowded + "/>"))) << "a tag of more attributes than the reader takes";
}

TEST(MacroXmlFolder, WalkOrderGroupsAndSkippedFiles)
{
    QTemporaryDir temp;
    const QString root = temp.path() + QStringLiteral("/Layouts");
    const QByteArray ops = op("SuperSourceV2BoxEnable", 0, "enable", "True");
    write(root + QStringLiteral("/item10.xml"), macro(ops + op("Foo", 0, "a", "1"), "Ten"));
    write(root + QStringLiteral("/item2.xml"),
          macro(ops + op("Foo", 0, "a", "1") + op("Bar", 0, "a", "1"), "Two"));
    write(root + QStringLiteral("/Shows/Wide.XML"), macro(ops, "Wide"));
    write(root + QStringLiteral("/empty.xml"), macro(op("Bar", 0, "a", "1")));
    write(root + QStringLiteral("/broken.xml"), "<Macro");
    write(root + QStringLiteral("/notes.txt"), macro(ops));
    write(root + QStringLiteral("/huge.xml"), macro(ops) + QByteArray(H2RMacroImport::maxFileBytes, ' '));
    QFile::link(root + QStringLiteral("/Shows"), root + QStringLiteral("/Linked"));

    const H2RMacroImport::Result result = H2RMacroImport::layouts(root);
    QStringList names;
    for (const SuperSourceLayout &layout : result.layouts)
        names.append(layout.name + QLatin1Char('/') + layout.group);
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("Two/Layouts"), QStringLiteral("Ten/Layouts"),
                           QStringLiteral("Wide/Shows")}));
    const QList<std::pair<QString, QString>> skipped{
        {QStringLiteral("broken"), QStringLiteral("No SuperSource box operations in it")},
        {QStringLiteral("empty"), QStringLiteral("No SuperSource box operations in it")},
        {QStringLiteral("huge"), QStringLiteral("File could not be read")},
    };
    EXPECT_EQ(result.skipped, skipped);
    EXPECT_EQ(result.unknownOps, (QSet<QString>{QStringLiteral("Foo"), QStringLiteral("Bar")}));

    const H2RMacroImport::Result missing = H2RMacroImport::layouts(temp.path() + QStringLiteral("/Nowhere"));
    EXPECT_TRUE(missing.layouts.isEmpty());
    EXPECT_EQ(missing.skipped,
              (QList<std::pair<QString, QString>>{
                  {QStringLiteral("Nowhere"), QStringLiteral("Folder could not be read")}}));
}

TEST(MacroXmlWriting, ExactLinesAndWellFormedExports)
{
    SuperSourceLayout layout;
    layout.name = QStringLiteral("Two up");
    layout.boxes = {box(true, 1, -800, 0, 500)};
    const QStringList lines = H2RMacroImport::xmlMacro(layout, 0).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0],
              QStringLiteral("<Macro index=\"0\" name=\"Two up\" description=\"Created with Vantrel\">"));
    EXPECT_EQ(lines[1],
              QStringLiteral(
                  "<Op id=\"SuperSourceV2BoxEnable\" superSource=\"0\" boxIndex=\"0\" enable=\"True\" />"));
    EXPECT_EQ(lines[2],
              QStringLiteral(
                  "<Op id=\"SuperSourceV2BoxInput\" superSource=\"0\" boxIndex=\"0\" input=\"Camera1\" />"));
    EXPECT_EQ(
        lines[3],
        QStringLiteral("<Op id=\"SuperSourceV2BoxSize\" superSource=\"0\" boxIndex=\"0\" size=\"0.5\" />"));
    EXPECT_EQ(
        lines[4],
        QStringLiteral(
            "<Op id=\"SuperSourceV2BoxXPosition\" superSource=\"0\" boxIndex=\"0\" xPosition=\"-8\" />"));
    EXPECT_EQ(
        lines[5],
        QStringLiteral(
            "<Op id=\"SuperSourceV2BoxYPosition\" superSource=\"0\" boxIndex=\"0\" yPosition=\"0\" />"));
    EXPECT_EQ(
        lines[7],
        QStringLiteral("<Op id=\"SuperSourceV2BoxMaskLeft\" superSource=\"0\" boxIndex=\"0\" left=\"0\" />"));
    EXPECT_EQ(lines[11], QStringLiteral("</Macro>"));

    SuperSourceLayout odd;
    odd.name = QStringLiteral("A \"quoted\" & <tagged>\tname\nwith\rbreaks\x01\x1F and \U0001F3AC");
    SuperSourceBox cropped = box(false, 25, 333, -825, 333);
    cropped.cropped = true;
    cropped.cropTop = 1;
    cropped.cropRight = 31999;
    odd.boxes = {cropped, box(true, 3040, 1600, 900, 1000), box(true, 0, 0, 0, 0)};
    const QString xml = H2RMacroImport::xmlMacro(odd, 1);
    EXPECT_EQ(xmllintComplaint(xml), QString());
    EXPECT_FALSE(xml.contains(QLatin1String("input=\"Camera25\"")));

    QSet<QString> unknown;
    const auto back =
        H2RMacroImport::layout(xml.toUtf8(), QStringLiteral("f"), QStringLiteral("Shows"), unknown);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->name, QStringLiteral("A \"quoted\" & <tagged>\tname\nwith\rbreaks and \U0001F3AC"));
    EXPECT_EQ(back->group, QStringLiteral("Shows"));
    QList<SuperSourceBox> expected = odd.boxes;
    expected[0].source.reset();
    EXPECT_EQ(back->boxes, expected);
    EXPECT_TRUE(unknown.isEmpty());

    for (const SuperSourceLayout &source : {layout}) {
        const auto again =
            H2RMacroImport::layout(H2RMacroImport::xmlMacro(source, 0).toUtf8(), {}, {}, unknown);
        ASSERT_TRUE(again);
        EXPECT_EQ(again->boxes, source.boxes);
        EXPECT_EQ(again->name, source.name);
    }
}

TEST(MacroXmlTokens, BothWays)
{
    for (const qint64 id : {0, 1, 20, 1000, 2001, 2002, 3010, 3020, 3030, 3040})
        EXPECT_EQ(H2RMacroImport::sourceId(*H2RMacroImport::token(id)), id) << id;
    EXPECT_FALSE(H2RMacroImport::token(21));
    EXPECT_FALSE(H2RMacroImport::token(6000));
    EXPECT_EQ(H2RMacroImport::sourceId(QStringLiteral("Input+4")), 4);
}
