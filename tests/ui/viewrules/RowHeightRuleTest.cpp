// A list whose rows are as tall as their texts lays every row out again when any row changes: a
// device renaming its ports, every name 256 characters long, made a list of 4,096 measure 4,096
// names again for each block. So every delegate whose size reads its row keeps what it measures
// in the design system's RowHeights, measured again only when a row's text changes, or is listed
// below with what its height follows instead of a text. The check reads the views' sources, so a
// delegate added tomorrow is held to it too.
#include "ViewSources.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

struct MeasuresNoText {
    const char16_t *path; // relative to the source root
    const char *follows;
};

const MeasuresNoText measuresNoText[] = {
    {u"src/ui/controller/MappingRowDelegate.cpp", "the row's count of lines, one to three, by its look"},
    {u"src/ui/presets/SalvoRowDelegate.cpp",
     "a header's height, but for the one salvo open at a time, whose lines are measured as it opens"},
    {u"src/ui/routelog/RouteLogDelegate.cpp", "the row's kind: a route, a seam, a day"},
    {u"src/ui/sidebar/SidebarDelegate.cpp", "the row's kind and the members' address mode"},
    {u"src/ui/supersource/LayoutTile.cpp", "the grid's tile width and the fonts"},
};

// A delegate's size that reads its row: the model index is named where the size is given.
const QRegularExpression readsItsRow(QStringLiteral(
    R"(sizeHint\(\s*const\s+QStyleOptionViewItem\s*&\s*\w*\s*,\s*const\s+QModelIndex\s*&\s*(\w+)\s*\)\s*const\s*(override\s*)?\{)"));

QString sameNamedHeader(const QString &path)
{
    return path.left(path.size() - QFileInfo(path).suffix().size()) + u'h';
}

} // namespace

TEST(RowHeightRule, DelegatesThatReadTheirRowKeepTheirMeasures)
{
    QHash<QString, QString> sources;
    for (const ViewSources::File &file : ViewSources::views({QStringLiteral("*.cpp"), QStringLiteral("*.h")}))
        sources.insert(file.path, file.text);
    QSet<QString> listed;
    for (const MeasuresNoText &entry : measuresNoText)
        listed.insert(QString::fromUtf16(entry.path));
    QStringList unkept;
    QSet<QString> reading;
    for (auto it = sources.cbegin(); it != sources.cend(); ++it) {
        const QRegularExpressionMatch match = readsItsRow.match(it.value());
        if (!match.hasMatch())
            continue;
        reading.insert(it.key());
        const bool keeps = it.value().contains(u"RowHeights<") ||
            sources.value(sameNamedHeader(it.key())).contains(u"RowHeights<");
        if (!keeps && !listed.contains(it.key()))
            unkept << ViewSources::File{it.key(), it.value()}.where(match.capturedStart());
    }
    EXPECT_TRUE(unkept.isEmpty()) << "measure through RowHeights, or list what the height follows:\n"
                                  << unkept.join(u'\n').toStdString();
    for (const QString &path : std::as_const(listed))
        EXPECT_TRUE(reading.contains(path))
            << path.toStdString() << " no longer reads its row: take it off the list";
    EXPECT_GE(reading.size(), 8) << "the rule finds the delegates it is about";
}
