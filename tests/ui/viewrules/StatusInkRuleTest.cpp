// Words in a status colour are drawn in that colour's readable ink, never in the bare hue: the
// bare orange, green, red and blue read at 2 to 3.5:1 on the window, under what text needs. Fills,
// lamps and bars may take the bare hue; text and the pen that draws it may not. The check reads
// the views' sources: in a definition that draws text, no pen and no text call is given a bare
// status hue, directly or through a colour kept for the purpose.
#include "ViewSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// The top-level definition holding a position: from the line before it that starts at the margin
// to the closing brace at the margin after it.
QString enclosingDefinition(const QString &text, qsizetype at)
{
    static const QRegularExpression top(QStringLiteral(R"(\n(?=\S))"));
    static const QRegularExpression close(QStringLiteral(R"(\n\})"));
    const qsizetype start = std::max<qsizetype>(text.lastIndexOf(top, at), 0);
    const qsizetype end = text.indexOf(close, at);
    return text.mid(start, (end < 0 ? text.size() : end) - start);
}

// A status hue as it is, with no ink rule and no opacity applied: `env.color(VTColor::warning)`.
const QRegularExpression &bareHue()
{
    static const QRegularExpression hue(
        QStringLiteral(R"(\b\w+\.color\(\s*VTColor::(?:online|warning|fault|present)\s*\))"));
    return hue;
}

} // namespace

TEST(StatusInkRule, TextIsNeverDrawnInABareStatusHue)
{
    static const QRegularExpression drawsText(QStringLiteral(R"(\bdrawText\(|\btext\(\s*p\b)"));
    static const QRegularExpression statementEnd(QStringLiteral(R"([;{}])"));
    // A pen given the colour itself is a text pen; an outline's pen is built with its width.
    static const QRegularExpression textCall(QStringLiteral(R"(\bsetPen\((?!\s*QPen\()|\btext\(\s*p\s*,)"));
    static const QRegularExpression keptAs(QStringLiteral(R"(\bQColor\s+(\w+)\s*=)"));
    QStringList bare;
    for (const ViewSources::File &file : ViewSources::views()) {
        const QString code = ViewSources::withoutStringLiterals(file.text);
        auto it = bareHue().globalMatch(code);
        while (it.hasNext()) {
            const QRegularExpressionMatch hue = it.next();
            const QString definition = enclosingDefinition(code, hue.capturedStart());
            if (!drawsText.match(definition).hasMatch())
                continue;
            // The statement up to the hue: what it is given to, or the colour it is kept as.
            const qsizetype start = code.left(hue.capturedStart()).lastIndexOf(statementEnd) + 1;
            const QString lead = code.mid(start, hue.capturedStart() - start);
            bool flagged = textCall.match(lead).hasMatch();
            if (const QRegularExpressionMatch kept = keptAs.match(lead); kept.hasMatch()) {
                const QString name = QRegularExpression::escape(kept.captured(1));
                const QRegularExpression usedForText(
                    QStringLiteral(R"(\bsetPen\(\s*%1\s*\)|\btext\(\s*p\s*,[^;]*\b%1\b)").arg(name));
                flagged = flagged || usedForText.match(definition).hasMatch();
            }
            if (flagged)
                bare << QStringLiteral("%1:%2: %3")
                            .arg(file.path)
                            .arg(code.left(hue.capturedStart()).count(u'\n') + 1)
                            .arg(hue.captured(0));
        }
    }
    EXPECT_TRUE(bare.isEmpty()) << "text drawn in a bare status hue:\n" << bare.join(u'\n').toStdString();
}
