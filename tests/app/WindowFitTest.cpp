#include "ContrastChecks.h"
#include "CutTextChecks.h"
#include "OperatorDayRig.h"
#include "PanelKinds.h"
#include "TextRoomCheck.h"

#include "../drivers/router/videohub/VideohubFixture.h"
#include "groups/DeviceGroupStore.h"
#include "registry/EditorTarget.h"
#include "ui/deck/HyperDeckEraseSheet.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/StatusBadge.h"
#include "ui/panel/ControlBar.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/DestinationListView.h"
#include "ui/panel/ListPane.h"
#include "ui/panel/PanelHeaderRow.h"
#include "ui/panel/PortListView.h"
#include "ui/panel/RoutingArea.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>

// Every panel kind in the real window at the default size, a smaller one and the smallest the
// window allows, light and dark: nothing hidden, squeezed into its own scroll bar or drawn over
// something else.
namespace {

QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The part of the widget its ancestors let through, in window coordinates.
QRect visiblePart(const QWidget *widget)
{
    QRect shown = inWindow(widget);
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget())
        shown &= inWindow(above);
    return shown;
}

// The viewport of the nearest view that scrolls the widget, if any.
const QWidget *scrollingViewport(const QWidget *widget)
{
    for (const QWidget *above = widget->parentWidget(); above; above = above->parentWidget()) {
        if (const auto *scroll = qobject_cast<const QAbstractScrollArea *>(above->parentWidget());
            scroll && scroll->viewport() == above)
            return above;
    }
    return nullptr;
}

bool insideScrollView(const QWidget *widget)
{
    return scrollingViewport(widget) != nullptr;
}

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget) ||
        qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QLineEdit *>(widget);
}

QString describe(const QWidget *widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
        button && !button->text().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(button->text());
    else if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" [%1]").arg(widget->accessibleName());
    const QRect at = inWindow(widget);
    return text + QStringLiteral(" at %1,%2 %3×%4").arg(at.x()).arg(at.y()).arg(at.width()).arg(at.height());
}

// Every card shown under `root`: the titled cards and every view drawn with the card look.
QList<const QWidget *> cards(const QWidget *root)
{
    QList<const QWidget *> found;
    for (const RouterCard *card : root->findChildren<RouterCard *>())
        if (card->isVisible())
            found << card->face();
    for (const VTCard *look : root->findChildren<VTCard *>())
        if (const auto *view = qobject_cast<const QWidget *>(look->parent()); view && view->isVisible())
            found << view;
    return found;
}

QList<QWidget *> shownChildren(const QWidget *parent)
{
    QList<QWidget *> shown;
    for (QWidget *child : parent->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (child->isVisible() && !child->isWindow() && !child->size().isEmpty())
            shown << child;
    }
    return shown;
}

class WindowFitTest : public OperatorDayRig, public ::testing::WithParamInterface<PanelKind> {
protected:
    void openKind()
    {
        const QList<RouterConnection> devices =
            kindDevices(QStringLiteral("Fit ") + QString::fromLatin1(GetParam().name), GetParam().simulates,
                        GetParam().group);
        launchWith(devices);
        ASSERT_NO_FATAL_FAILURE(showKind(devices, GetParam().group, 8000));
        if (GetParam().group) {
            ASSERT_TRUE(window->detailIdentity().startsWith(QStringLiteral("group:")));
        } else {
            ASSERT_TRUE(panel() && panel()->controller().isConnected());
        }
    }

    void fit(const QSize &size, AppTheme theme, const QString &label)
    {
        ThemeManager::shared().setTheme(theme);
        window->resize(size);
        settle();
        runUntil([] { return false; }, 400);
        const QString shot =
            QStringLiteral("%1/window-%2-%3-%4.png")
                .arg(QStringLiteral(VANTREL_SCREENSHOT_DIR), QString::fromLatin1(GetParam().name),
                     QStringLiteral("%1x%2").arg(window->width()).arg(window->height()), label);
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        window->grab().save(shot);
        SCOPED_TRACE(shot.toStdString());
        noCardScrollsWithFreeHeight();
        noCardTallerThanItHolds();
        noSiblingsOverlap(window);
        nothingOutsideTheWindow();
        nothingCutSideways();
        everyControlReachable();
        expectNoTextSqueezedAway(window);
        CutTextChecks::expectNothingCut(window, shot);
    }

    QWidget *kindPanel() const
    {
        if (!panel())
            return window->detail();
        return panel()->panel() ? panel()->panel() : panel();
    }

    // Only a list scrolls inside its card, with at least its few rows, and only when the page has
    // no height left to give it.
    void noCardScrollsWithFreeHeight()
    {
        const PanelPage *page = kindPanel()->findChild<PanelPage *>();
        if (!page)
            return;
        int lowest = 0;
        for (const QWidget *card : cards(page))
            lowest = std::max(lowest, card->mapTo(page, QPoint(0, card->height())).y());
        const int free = page->height() - page->column()->bottom() - lowest;
        for (const RouterCard *card : page->findChildren<RouterCard *>()) {
            for (const QAbstractScrollArea *scroll : card->findChildren<QAbstractScrollArea *>()) {
                if (!scroll->isVisible() || !scroll->verticalScrollBar()->isVisible())
                    continue;
                const auto *list = qobject_cast<const CardScroll *>(scroll->parentWidget());
                EXPECT_NE(list, nullptr) << describe(scroll).toStdString() << " scrolls inside its card";
                if (list) {
                    EXPECT_GE(list->height(), list->minimumSizeHint().height())
                        << describe(list).toStdString();
                }
                EXPECT_LE(free, 8) << describe(scroll).toStdString() << " scrolls with " << free
                                   << " px free below the cards";
            }
        }
    }

    // A card is as tall as what it holds, whatever height the window has to give: the room it does
    // not need stays below it, so the controls it holds stand where they stand in a shorter window.
    // A list in it holds all its rows, whatever height its size hint asks for.
    void noCardTallerThanItHolds()
    {
        for (const QWidget *card : cards(kindPanel())) {
            const int holds = heldHeight(card);
            EXPECT_LE(card->height(), holds + 1)
                << describe(card).toStdString() << " is " << card->height() << " px tall and holds " << holds;
        }
    }

    static int naturalHeight(const QWidget *widget, int width)
    {
        const int natural = widget->hasHeightForWidth() && width > 0 ? widget->heightForWidth(width)
                                                                     : widget->sizeHint().height();
        return std::clamp(natural, widget->minimumHeight(), widget->maximumHeight());
    }

    // The card's natural height with each list it holds as tall as all its rows.
    static int heldHeight(const QWidget *card)
    {
        int held = naturalHeight(card, card->width());
        for (const QAbstractScrollArea *list : card->findChildren<QAbstractScrollArea *>()) {
            // A list inside another list is counted with it.
            bool nested = false;
            for (const QWidget *above = list->parentWidget(); above != card && !nested;
                 above = above->parentWidget())
                nested = qobject_cast<const QAbstractScrollArea *>(above) != nullptr;
            if (!list->isVisible() || nested)
                continue;
            const auto *cardScroll = qobject_cast<const CardScroll *>(list->parentWidget());
            const int hint =
                cardScroll ? naturalHeight(cardScroll, cardScroll->width()) : naturalHeight(list, 0);
            held += rowsHeight(*list) - hint;
        }
        return held;
    }

    // A list's rows, all of them, as its view lays them out at its width, with its frame.
    static int rowsHeight(const QAbstractScrollArea &list)
    {
        const int frame = 2 * list.frameWidth();
        if (const auto *area = qobject_cast<const QScrollArea *>(&list))
            return area->widget() ? naturalHeight(area->widget(), area->viewport()->width()) + frame
                                  : list.height();
        const auto *view = qobject_cast<const QAbstractItemView *>(&list);
        const int rows = view && view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
        if (!view || rows == 0)
            return list.height();
        QRect all;
        for (int row = 0; row < rows; ++row)
            all |= view->visualRect(view->model()->index(row, 0, view->rootIndex()));
        const auto *plain = qobject_cast<const QListView *>(view);
        return all.height() + 2 * (plain ? plain->spacing() : 0) + frame;
    }

    // A page or card scrolls up and down: its content is never wider than its view.
    void nothingCutSideways()
    {
        for (const QScrollArea *scroll : window->findChildren<QScrollArea *>()) {
            if (scroll->isVisible() && scroll->widget() &&
                scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
                EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width() + 1)
                    << describe(scroll->widget()).toStdString() << " is wider than its view";
            }
        }
    }

    void noSiblingsOverlap(const QWidget *parent)
    {
        const QList<QWidget *> shown = shownChildren(parent);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                // The routing control bar floats over the routing area, which keeps its room free.
                if (shown.at(i)->objectName() == QLatin1String("controlBar") ||
                    shown.at(j)->objectName() == QLatin1String("controlBar"))
                    continue;
                const QRect both = shown.at(i)->geometry() & shown.at(j)->geometry();
                EXPECT_TRUE(both.width() <= 1 || both.height() <= 1)
                    << describe(shown.at(i)).toStdString() << " overlaps "
                    << describe(shown.at(j)).toStdString();
            }
        }
        for (const QWidget *child : shown)
            noSiblingsOverlap(child);
    }

    void nothingOutsideTheWindow()
    {
        const QRect bounds = window->rect();
        for (const QWidget *widget : window->findChildren<QWidget *>()) {
            if (widget->isVisible() && !widget->isWindow() && !widget->size().isEmpty() &&
                !insideScrollView(widget)) {
                EXPECT_TRUE(bounds.contains(inWindow(widget))) << describe(widget).toStdString();
            }
        }
    }

    // Every control of the panel is whole in view, or inside a view that scrolls to it.
    void everyControlReachable()
    {
        for (const QWidget *widget : kindPanel()->findChildren<QWidget *>()) {
            if (!widget->isVisible() || !isControl(widget))
                continue;
            // A view scrolls up and down only: what lies beside it is out of reach.
            if (const QWidget *viewport = scrollingViewport(widget)) {
                const QRect view = inWindow(viewport);
                const QRect at = inWindow(widget);
                EXPECT_TRUE(at.left() >= view.left() && at.right() <= view.right())
                    << describe(widget).toStdString() << " lies beside its scrolling view";
                continue;
            }
            EXPECT_EQ(visiblePart(widget), inWindow(widget)) << describe(widget).toStdString() << " is cut";
            const QSize least = widget->minimumSizeHint();
            EXPECT_TRUE(widget->width() >= std::min(least.width(), 16) &&
                        widget->height() >= std::min(least.height(), 12))
                << describe(widget).toStdString() << " is squeezed";
        }
    }
};

TEST_P(WindowFitTest, EveryPanelFitsTheWindow)
{
    openKind();
    const QSize sizes[] = {
        {1600, 975}, {1180, 760}, {900, 600}, {MainWindow::minimumWidth, MainWindow::minimumHeight}};
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        for (const QSize &size : sizes)
            fit(size, theme, theme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
    }
}

// Every segmented control's selection and every check box and radio button can be told apart in
// both themes, read from what the window draws.
TEST_P(WindowFitTest, SegmentsAndIndicatorsStandOutInBothThemes)
{
    openKind();
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        ThemeManager::shared().setTheme(theme);
        settle();
        ContrastChecks::expectSegmentsStandOut(kindPanel());
        ContrastChecks::expectIndicatorsStandOut(kindPanel());
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

// The sheets that hold such controls: the erase sheet's filesystem picker and acknowledgement, and
// the device editor's Real device / Simulator choice.
TEST_F(OperatorDayRig, SheetSegmentsAndIndicatorsStandOutInBothThemes)
{
    RouterConnection deck;
    deck.name = QStringLiteral("Contrast deck");
    deck.vendor = RouterVendor::simulator;
    deck.simulates = RouterVendor::blackmagicHyperDeck;
    launchWith({deck});
    click(deck.id);
    ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
    auto *erase = new HyperDeckEraseSheet(
        panel()->controller(), 1, [](const QString &, const QString &) {}, window);
    erase->open();
    store().setEditorTarget(EditorTarget{EditorTarget::Existing{deck}});
    settle();
    QDialog *editor = nullptr;
    for (QDialog *dialog : window->findChildren<QDialog *>()) {
        if (dialog != erase && dialog->isVisible() && !dialog->findChildren<VTSegment *>().isEmpty())
            editor = dialog;
    }
    ASSERT_NE(editor, nullptr);
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        ThemeManager::shared().setTheme(theme);
        settle();
        EXPECT_EQ(ContrastChecks::expectSegmentsStandOut(erase), 1) << "the filesystem picker";
        EXPECT_GE(ContrastChecks::expectIndicatorsStandOut(erase), 1) << "the acknowledgement";
        EXPECT_GE(ContrastChecks::expectSegmentsStandOut(editor), 1) << "Real device and Simulator";
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

// A router of each kind at the smallest window, in the list and the matrix, light and dark: at
// least five whole rows in each list and in the matrix lie clear of the floating control bar, and
// at rest the bar lies over no row of either list; the header keeps to one line at every width, and
// no empty band lies between the bars and the rows.
struct RouterKind {
    const char *name;
    std::optional<RouterVendor> simulates;
    // A Videohub on a loopback peer: its real driver, one level and the Locks menu in the header.
    bool onTheWire = false;
};

const RouterKind routerKinds[] = {
    {"simulator", std::nullopt},
    {"videohub", RouterVendor::blackmagicVideohub},
    {"ultrix", RouterVendor::rossUltrix},
    {"kumo", RouterVendor::ajaKumo},
    {"swp08", RouterVendor::genericSWP08},
    {"lightware", RouterVendor::lightware},
    {"extron", RouterVendor::extronXTP},
    {"quartz", RouterVendor::evertzQuartz},
    {"utah", RouterVendor::utahScientific},
    {"videohub-wire", RouterVendor::blackmagicVideohub, true},
};

constexpr int leastWholeRows = 5;

class RouterRowsTest : public OperatorDayRig, public ::testing::WithParamInterface<RouterKind> {
protected:
    void openRouter()
    {
        RouterConnection device;
        device.name = QStringLiteral("Rows ") + QString::fromLatin1(GetParam().name);
        if (GetParam().onTheWire) {
            hub.inputs = 12;
            hub.outputs = 12;
            device.vendor = RouterVendor::blackmagicVideohub;
            device.host = QStringLiteral("127.0.0.1");
            device.port = hub.port();
        } else {
            device.vendor = RouterVendor::simulator;
            device.simulates = GetParam().simulates;
            device.simSourceCount = 14;
            device.simDestinationCount = 12;
        }
        launchWith({device});
        click(device.id);
        ASSERT_TRUE(runUntil([&] {
            return panel() && panel()->controller().isConnected() &&
                panel()->controller().state().destinations.size() == 12;
        }));
        settle();
    }

    // The top of the control bar in window coordinates: rows below it are covered.
    int barTop() const
    {
        const ControlBar *bar = panel()->controlBar();
        return bar && bar->isVisible() ? bar->mapTo(window, QPoint(0, 0)).y() : window->height();
    }

    static QRect viewportInWindow(const QAbstractScrollArea &view)
    {
        return QRect(view.viewport()->mapTo(view.window(), QPoint(0, 0)), view.viewport()->size());
    }

    // Rows whose whole height shows in the list's view and above the control bar.
    int wholeListRows(const PortListView &list) const
    {
        const QRect view = viewportInWindow(list);
        int whole = 0;
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            QRect at = list.visualRect(list.model()->index(row, 0));
            at.moveTopLeft(list.viewport()->mapTo(window, at.topLeft()));
            if (view.contains(at) && at.bottom() < barTop())
                ++whole;
        }
        return whole;
    }

    // Rows the list shows, any part of them, that the control bar lies over.
    int rowsUnderTheBar(const PortListView &list) const
    {
        const ControlBar *bar = panel()->controlBar();
        if (!bar || !bar->isVisible())
            return 0;
        const QRect barRect(bar->mapTo(window, QPoint(0, 0)), bar->size());
        const QRect view = viewportInWindow(list);
        int covered = 0;
        for (int row = 0; row < list.model()->rowCount(); ++row) {
            QRect at = list.visualRect(list.model()->index(row, 0));
            at.moveTopLeft(list.viewport()->mapTo(window, at.topLeft()));
            covered += (at & view).intersects(barRect);
        }
        return covered;
    }

    int wholeMatrixRows(const CrosspointMatrixView &matrix) const
    {
        const QRect view = viewportInWindow(matrix);
        int whole = 0;
        for (int row = 0; row < matrix.model().destinations().size(); ++row) {
            QRect at = matrix.cellRect(0, row).toAlignedRect();
            at.moveTopLeft(matrix.viewport()->mapTo(window, at.topLeft()));
            if (view.contains(at) && at.bottom() < barTop())
                ++whole;
        }
        return whole;
    }

    // What stands first in the routing area: the list panes or the matrix's view.
    int routingTop() const
    {
        const RoutingArea *area = panel()->routingArea();
        if (const auto *list = area->findChild<DestinationListView *>())
            return list->sources().mapTo(window, QPoint(0, 0)).y();
        return area->findChild<CrosspointMatrixView *>()->mapTo(window, QPoint(0, 0)).y();
    }

    void expectNoBandUnderTheBars()
    {
        const QWidget *scope = panel()->findChild<QWidget *>(QStringLiteral("scopeBar"));
        ASSERT_NE(scope, nullptr);
        const int scopeTop = scope->mapTo(window, QPoint(0, 0)).y();
        const int scopeBottom = scopeTop + scope->height();
        const QWidget *header = panel()->header();
        const int headerBottom = header->mapTo(window, QPoint(0, header->height())).y();
        EXPECT_LE(scope->height(), 40) << "the scope bar is taller than its one line";
        EXPECT_LE(scopeTop - headerBottom, 12) << "a band between the header and the scope bar";
        // The list keeps its own padding of 16 above its panes, the matrix none.
        EXPECT_LE(routingTop() - scopeBottom, 18) << "a band between the scope bar and the rows";
    }

    VideohubFixture hub;
};

// The tooltip a widget shows: its own, or the nearest one along its parents.
QString tipOf(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (!widget->toolTip().isEmpty())
            return widget->toolTip();
    }
    return {};
}

// What the header shows is whole, read over every part of it as laid out, so a control added to it
// tomorrow is read too: no part lies outside what holds it or is given less width than its own
// content asks for, no label cuts its text, a title that ends in an ellipsis has its whole text in
// its tooltip, and the device's status is shown with its word.
QStringList headerCuts(const PanelHeaderRow &header)
{
    QStringList found;
    int statusWords = 0;
    for (const QWidget *part : header.findChildren<QWidget *>()) {
        if (!part->isVisible() || part->isWindow())
            continue;
        if (visiblePart(part) != inWindow(part))
            found << describe(part) + QStringLiteral(" is cut by what holds it");
        if (const QSize least = part->minimumSizeHint(); least.isValid() && part->width() < least.width())
            found << describe(part) +
                    QStringLiteral(" is given %1 px of the %2 it needs")
                        .arg(part->width())
                        .arg(least.width());
        if (const auto *label = qobject_cast<const QLabel *>(part)) {
            if (const QString why = CutTextChecks::labelCut(label); !why.isEmpty())
                found << describe(part) + QLatin1Char(' ') + why;
            const QString shown = CutTextChecks::plainText(label);
            const QString tip = tipOf(label);
            if (shown.endsWith(QChar(0x2026)) &&
                !std::ranges::any_of(tip.split(QLatin1Char('\n')),
                                     [&](const QString &line) { return line.startsWith(shown.chopped(1)); }))
                found << describe(part) +
                        QStringLiteral(" ends in an ellipsis without its whole text in a tooltip");
        }
        if (const auto *badge = qobject_cast<const StatusBadge *>(part)) {
            const QSizeF withWord =
                StatusBadge::sizeFor(badge->status(), false, StatusBadge::Layout::inline_);
            if (badge->width() + 1 < int(withWord.width()))
                found << describe(part) +
                        QStringLiteral(" shows the status without its word \"%1\"")
                            .arg(StatusBadge::word(badge->status(), false));
            else
                ++statusWords;
        }
    }
    if (statusWords == 0)
        found << QStringLiteral("no status word is shown");
    return found;
}

TEST_P(RouterRowsTest, FiveWholeRowsClearOfTheBarAtTheSmallestWindow)
{
    openRouter();
    const QSize smallest(MainWindow::minimumWidth, MainWindow::minimumHeight);
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        for (const RouteViewMode mode : {RouteViewMode::list, RouteViewMode::matrix}) {
            panel()->controller().setViewMode(mode);
            window->resize(smallest);
            settle();
            const QString label =
                QStringLiteral("%1-%2-%3")
                    .arg(QString::fromLatin1(GetParam().name),
                         mode == RouteViewMode::list ? QStringLiteral("list") : QStringLiteral("matrix"),
                         theme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
            const QString shot =
                QStringLiteral("%1/rows-%2.png").arg(QStringLiteral(VANTREL_SCREENSHOT_DIR), label);
            QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
            window->grab().save(shot);
            SCOPED_TRACE(shot.toStdString());
            ASSERT_EQ(window->size(), smallest);
            EXPECT_FALSE(panel()->header()->isWrapped());
            expectNoBandUnderTheBars();
            const RoutingArea *area = panel()->routingArea();
            if (mode == RouteViewMode::list) {
                const auto *list = area->findChild<DestinationListView *>();
                ASSERT_NE(list, nullptr);
                for (const ListPane *pane : {&list->sources(), &list->destinations()}) {
                    const PortListView &rows = *pane->findChild<PortListView *>();
                    EXPECT_GE(wholeListRows(rows), leastWholeRows) << pane->objectName().toStdString();
                    EXPECT_EQ(rowsUnderTheBar(rows), 0) << pane->objectName().toStdString();
                }
            } else {
                const auto *matrix = area->findChild<CrosspointMatrixView *>();
                ASSERT_NE(matrix, nullptr);
                EXPECT_GE(wholeMatrixRows(*matrix), leastWholeRows);
            }
        }
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

// In both themes, at every width from the smallest window up: one line, nothing in it taller than
// the line, and every text in it whole.
TEST_P(RouterRowsTest, TheHeaderKeepsToOneLineAtEveryWidth)
{
    openRouter();
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        const QString themeName = theme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        for (int width = MainWindow::minimumWidth; width <= 2000; width += 20) {
            window->resize(width, 800);
            settle();
            PanelHeaderRow *header = panel()->header();
            EXPECT_FALSE(header->isWrapped()) << width;
            for (const QWidget *control : header->controls())
                EXPECT_LE(control->height(), header->height()) << width;
            const QStringList cuts = headerCuts(*header);
            // The default and the smallest window kept for review, and any width that cuts a text.
            if (!cuts.isEmpty() || width == 1180 || width == MainWindow::minimumWidth) {
                QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
                header->grab().save(QStringLiteral("%1/header-%2-%3-%4.png")
                                        .arg(QStringLiteral(VANTREL_SCREENSHOT_DIR),
                                             QString::fromLatin1(GetParam().name), QString::number(width),
                                             themeName));
            }
            for (const QString &cut : cuts)
                ADD_FAILURE() << themeName.toStdString() << " at " << width << ": " << cut.toStdString();
        }
    }
    ThemeManager::shared().setTheme(AppTheme::light);
}

INSTANTIATE_TEST_SUITE_P(Routers, RouterRowsTest, ::testing::ValuesIn(routerKinds),
                         [](const ::testing::TestParamInfo<RouterKind> &info) {
                             QString name = QString::fromLatin1(info.param.name);
                             return name.remove(QLatin1Char('-')).toStdString();
                         });

INSTANTIATE_TEST_SUITE_P(Kinds, WindowFitTest, ::testing::ValuesIn(panelKinds),
                         [](const ::testing::TestParamInfo<PanelKind> &info) {
                             return panelKindTestName(info.param.name);
                         });

} // namespace
