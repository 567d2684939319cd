// A symbol is drawn from the icon table, in the view's colours and at its sizes, never typed as a
// character of the font: a text that leads or ends with a pictograph ("♪", "⚠", "●", "▸", "✓")
// stands a glyph in for an icon. The check reads the views' sources, so it reaches the rows that
// delegates paint as well as the widgets' texts; the few texts where such a character is part of
// what the operator reads are listed below with the reason. Arrows stay out of it: a "→" between
// two names is part of what they say.
#include "ViewSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

struct Quoted {
    const char16_t *path; // relative to the source root
    const char16_t *text; // the literal's contents
    const char *reason;
};

const Quoted quoted[] = {
    {u"src/ui/devices/CustomCommandRules.cpp", u"✗",
     "a failure line of the device's transcript, as the driver writes it"},
};

bool isPictograph(uint c)
{
    return (c >= 0x2300 && c <= 0x23FF) || (c >= 0x25A0 && c <= 0x27BF) || (c >= 0x2B00 && c <= 0x2BFF) ||
        (c >= 0x1F300 && c <= 0x1FAFF);
}

bool standsInForSymbol(const QString &text)
{
    const QList<uint> points = text.trimmed().toUcs4();
    return !points.isEmpty() && (isPictograph(points.first()) || isPictograph(points.last()));
}

bool quotedOnPurpose(const QString &path, const QString &text)
{
    return std::any_of(std::begin(quoted), std::end(quoted), [&](const Quoted &entry) {
        return path == QStringView(entry.path) && text == QStringView(entry.text);
    });
}

} // namespace

TEST(SymbolTextRule, NoTextStandsInForASymbol)
{
    // A string literal's contents, escapes left as written.
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)")re"));
    QStringList typed;
    for (const ViewSources::File &file : ViewSources::views()) {
        auto it = literal.globalMatch(file.text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            const QString text = match.captured(1);
            if (standsInForSymbol(text) && !quotedOnPurpose(file.path, text))
                typed << file.where(match.capturedStart()) + QStringLiteral(": \"") + text + u'"';
        }
    }
    EXPECT_TRUE(typed.isEmpty()) << typed.join(u'\n').toStdString();
}
