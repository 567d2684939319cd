// Every panel keeps its page's width whether or not the page scrolls: a card that appears, a
// report that grows or a window made shorter brings the scroll bar, and nothing on the page moves
// sideways or is cut shorter for it.
#include "OperatorDayRig.h"
#include "PanelKinds.h"

#include "ui/design/PanelPage.h"
#include "ui/design/SettingRow.h"

#include <QLabel>

#include <QScrollArea>
#include <QScrollBar>

namespace {

class PageWidthTest : public OperatorDayRig, public ::testing::WithParamInterface<PanelKind> { };

TEST_P(PageWidthTest, APageKeepsItsWidthWhenItStartsToScroll)
{
    const QList<RouterConnection> devices =
        kindDevices(QStringLiteral("Paged"), GetParam().simulates, GetParam().group);
    launchWith(devices);
    showKind(devices, GetParam().group);
    window->resize(1180, 2000);
    settle();
    for (PanelPage *page : window->detail()->findChildren<PanelPage *>()) {
        if (!page->isVisible())
            continue;
        QScrollArea *scroll = page->scrollArea();
        const int roomy = scroll->viewport()->width();
        window->resize(1180, 420);
        settle();
        // A page that fills the window shrinks its cards instead; one that scrolls keeps its width.
        EXPECT_EQ(scroll->viewport()->width(), roomy) << "the page is re-flowed when it starts to scroll";
        window->resize(1180, 2000);
        settle();
    }
}

// How far down `widget` its children reach: a child that fills it is looked into, since its
// height says nothing of what it holds (a column, a stack with a stretch).
int footOf(const QWidget *widget)
{
    int foot = 0;
    for (const QObject *object : widget->children()) {
        const auto *child = qobject_cast<const QWidget *>(object);
        if (!child || !child->isVisible() || child->isWindow() || child->size().isEmpty())
            continue;
        const int reach = child->height() >= widget->height() - 2 ? footOf(child) : child->height();
        foot = std::max(foot, child->y() + reach);
    }
    return foot;
}

// A page scrolls only when what it shows needs it: at the usual window sizes no page can be
// scrolled over empty space below its last card.
TEST_P(PageWidthTest, APageScrollsOnlyWhenItsCardsNeedIt)
{
    const QList<RouterConnection> devices =
        kindDevices(QStringLiteral("Paged"), GetParam().simulates, GetParam().group);
    launchWith(devices);
    // Opened in a small window and then made larger, as an operator does with a new window.
    window->resize(940, 560);
    settle();
    showKind(devices, GetParam().group);
    for (const QSize size : {QSize(940, 560), QSize(1600, 975)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        window->resize(size);
        settle();
        runUntil([] { return false; }, 300);
        for (PanelPage *page : window->detail()->findChildren<PanelPage *>()) {
            if (!page->isVisible())
                continue;
            // The least height the page asks of its scroll area is what its cards need at the
            // width they have, not at some narrower width they had before.
            const VTPanelColumn &column = *page->column();
            EXPECT_LE(column.minimumSizeHint().height(), column.heightForWidth(column.width()))
                << "asks the height it needed when narrower";
            const QScrollArea &scroll = *page->scrollArea();
            const int range = scroll.verticalScrollBar()->maximum();
            if (range == 0)
                continue;
            // The column holds the panel's content between its top and bottom room.
            const QWidget *content =
                page->column()->findChild<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            const int needed = content->y() + footOf(content) + page->column()->bottom();
            EXPECT_GT(needed, scroll.viewport()->height() + 2)
                << "scrolls " << range << " px though its cards and foot need " << needed << " px of a view "
                << scroll.viewport()->height() << " px tall";
        }
    }
}

const auto pageKindName = [](const ::testing::TestParamInfo<PanelKind> &info) {
    return panelKindTestName(info.param.name);
};
// A setting's caption of a word or two is a name, read at a glance: in the smallest window it keeps
// one line, its control giving up the room down to the control's own least width. Longer captions
// may wrap, and so may a name beside a control that has nothing left to give.
TEST_P(PageWidthTest, ASettingNamedInAWordOrTwoKeepsOneLine)
{
    const QList<RouterConnection> devices =
        kindDevices(QStringLiteral("Captioned"), GetParam().simulates, GetParam().group);
    launchWith(devices);
    window->resize(940, 560);
    settle();
    showKind(devices, GetParam().group);
    runUntil([] { return false; }, 300);
    for (const SettingRow *row : window->detail()->findChildren<SettingRow *>()) {
        const QLabel *caption = row->titleLabel();
        const QString text = caption->text();
        if (!row->isVisible() || text.split(u' ', Qt::SkipEmptyParts).size() > 2)
            continue;
        const QList<QWidget *> parts = row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        const bool controlGaveAll = std::any_of(parts.cbegin(), parts.cend(), [&](const QWidget *part) {
            return part != caption->parentWidget() && part->width() <= part->minimumSizeHint().width();
        });
        if (controlGaveAll)
            continue;
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(text))
            << "\"" << text.toStdString() << "\" wraps in " << caption->width() << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PageWidthTest, ::testing::ValuesIn(everyPanelKind()), pageKindName);

} // namespace
