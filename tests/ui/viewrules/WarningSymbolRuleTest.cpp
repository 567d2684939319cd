// A warning is not told by colour alone: where a view inks a text in the warning colour, the
// warning's symbol stands beside it. The few warnings the design draws as coloured text only are
// listed below with the reason. The check reads the views' sources: the function holding a
// statement that inks a text with the warning colour must also draw or show a symbol.
#include "ViewSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

struct ColourOnly {
    const char16_t *path; // the file, relative to the source root
    const char16_t *fragment; // a piece of the statement that inks the text
    const char *reason;
};

// Warnings the design gives a colour and no symbol.
const ColourOnly colourOnly[] = {
    {u"src/ui/routelog/OSCSettingsPane.cpp", u"warnings_", "setting warnings under the form are text alone"},
    {u"src/ui/editor/EditorSections.cpp", u"setHue(note", "the needs-the-model warning is caption text"},
    {u"src/ui/editor/EditorPanelProxySection.cpp", u"New, and not yet tried",
     "the untried-panel note is small text"},
    {u"src/ui/editor/EditorPanelProxySection.cpp", u"setHue(phase",
     "a refused or failed host is its reason text"},
    {u"src/ui/editor/EditorAddressSections.cpp", u"QLabel *hint", "the address hint is caption text"},
    {u"src/ui/adddevice/FoundSection.cpp", u"skippedLine",
     "a skipped row is footnote text before its button"},
    {u"src/ui/adddevice/ConfirmRackSheet.cpp", u"diverges",
     "a diverging name is coloured, \"different name\" below"},
    {u"src/ui/compact/PhoneTakeDock.cpp", u"QPalette::WindowText", "the direct-mode line is coloured text"},
    {u"src/ui/deck/erase/EraseRunCard.cpp", u"footage_", "\"Still holding footage\" is a coloured footnote"},
    {u"src/ui/controller/ControllerView.cpp", u"followCount_",
     "the count of copies beside the follow button is footnote text"},
    {u"src/ui/deck/HyperDeckSettingsSheet.cpp", u"setInk(restarts",
     "the file-format note while recording is a coloured footnote"},
};

bool listed(const QString &path, const QString &statement)
{
    for (const ColourOnly &entry : colourOnly) {
        if (path == QStringView(entry.path) && statement.contains(QStringView(entry.fragment)))
            return true;
    }
    return false;
}

// The statement around a position, by whole lines: a line that ends in ";", "{", "}" or ")" ends one.
QString statementAt(const QString &text, qsizetype at)
{
    static const QRegularExpression ends(QStringLiteral(R"([;{})]\s*$)"));
    const QStringList lines = text.split(u'\n');
    qsizetype first = text.left(at).count(u'\n');
    qsizetype last = first;
    while (first > 0 && !ends.match(lines.at(first - 1)).hasMatch())
        --first;
    while (last + 1 < lines.size() && !ends.match(lines.at(last)).hasMatch())
        ++last;
    return lines.mid(first, last - first + 1).join(u'\n');
}

// The top-level definition holding a position: from the line before it that starts at the margin
// to the closing brace at the margin after it.
QString definitionAt(const QString &text, qsizetype at)
{
    static const QRegularExpression top(QStringLiteral(R"(\n(?=\S))"));
    static const QRegularExpression close(QStringLiteral(R"(\n\})"));
    const qsizetype start = text.lastIndexOf(top, at);
    const qsizetype end = text.indexOf(close, at);
    return text.mid(std::max<qsizetype>(start, 0),
                    (end < 0 ? text.size() : end) - std::max<qsizetype>(start, 0));
}

} // namespace

TEST(WarningSymbolRule, WarningTextsHaveTheirSymbol)
{
    // Calls that set the ink of a text, as the views write them.
    static const QRegularExpression inksText(QStringLiteral(
        R"(\b(?:vtStatusInk|setHue|caption|footnote|setInk|colour|tone|wrapped|plainLabel|nameLabel|label)\(|QPalette::WindowText)"));
    static const QRegularExpression warning(QStringLiteral(R"(\bVTColor::warning\b)"));
    // A symbol drawn there: named, made, painted, or a symbol view shown beside the text.
    static const QRegularExpression symbol(QStringLiteral(
        R"("[a-z]+(?:\.[a-z]+)+"|\b(?:SymbolView|vtSymbolPixmap|SymbolIcon::\w+)\(|\w*(?:Symbol|Mark)_?->(?:setVisible|show)\()"));
    QStringList bare;
    for (const ViewSources::File &file : ViewSources::views()) {
        auto it = warning.globalMatch(file.text);
        while (it.hasNext()) {
            const qsizetype at = it.next().capturedStart();
            const QString statement = statementAt(file.text, at);
            if (!inksText.match(statement).hasMatch() || listed(file.path, statement))
                continue;
            if (!symbol.match(definitionAt(file.text, at)).hasMatch())
                bare << file.where(at) + QStringLiteral(": ") + statement.simplified();
        }
    }
    EXPECT_TRUE(bare.isEmpty()) << bare.join(u'\n').toStdString();
}
