// Names come from devices and operators and may hold an "&", which a menu item, a menu section or
// a button takes for a mnemonic mark ("R&D" reads "RD"). Every view's menu and button texts that
// carry a name therefore go through the design system's one escaping helper. The check reads the
// views' sources, so a new menu or button built from a name fails it however the view is reached.
#include "ViewSources.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// A text that names something: a name, label, title, host or caption, outside string literals.
bool carriesAName(const QString &argument)
{
    static const QRegularExpression nameish(
        QStringLiteral(R"(\b\w*(?:[Nn]ame|[Ll]abel|[Tt]itle|[Hh]ost|[Cc]aption)s?\w*\b)"));
    static const QRegularExpression icon(QStringLiteral(R"(SymbolIcon|QIcon)"));
    const QString code = ViewSources::withoutStringLiterals(argument);
    return nameish.match(code).hasMatch() && !icon.match(code).hasMatch();
}

} // namespace

TEST(MenuTextRule, NamesInMenusAndButtonsKeepTheirAmpersands)
{
    static const QRegularExpression call(QStringLiteral(
        R"((?:->|\.)(?:addAction|addMenu|addSection)\(|new (?:QPushButton|QCheckBox|QRadioButton)\()"));
    QStringList unescaped;
    for (const ViewSources::File &file : ViewSources::views()) {
        auto it = call.globalMatch(file.text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            for (const QString &argument : ViewSources::arguments(file.text, match.capturedEnd())) {
                if (argument.startsWith(u'[') || argument.startsWith(u"vtLiteralMnemonics("))
                    continue;
                if (carriesAName(argument))
                    unescaped << file.where(match.capturedStart()) + QStringLiteral(": ") + argument;
            }
        }
    }
    EXPECT_TRUE(unescaped.isEmpty()) << unescaped.join(u'\n').toStdString();
}

TEST(MenuTextRule, OnlyTheDesignSystemEscapesAmpersands)
{
    static const QRegularExpression copy(QStringLiteral(R"(replace\(\s*(?:QLatin1Char\('&'\)|u'&'|'&'))"));
    QStringList copies;
    for (const ViewSources::File &file : ViewSources::views()) {
        if (file.path.endsWith(u"ui/design/DesignModifiers.cpp"))
            continue;
        if (const QRegularExpressionMatch match = copy.match(file.text); match.hasMatch())
            copies << file.where(match.capturedStart());
    }
    EXPECT_TRUE(copies.isEmpty()) << copies.join(u'\n').toStdString();
}
