#include "RouteLogFixture.h"

#include "app/TextSizeChecks.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/routelog/RouteLogDelegate.h"
#include "ui/routelog/RouteLogModel.h"
#include "ui/routelog/RouteLogSheet.h"
#include "ui/routelog/WhoCell.h"
#include "ui/routelog/WhoPopover.h"

#include <QDir>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QToolTip>

#include <gtest/gtest.h>

// What the route log's rows draw, read where they are drawn: the texts with the ink each is drawn
// in, the who cell's symbol by its pixels, its hover help and its popover.
namespace {
using TextSizeChecks::DrawnText;

const QColor &secondaryInk()
{
    static const QColor ink = DesignEnv::current().color(SystemColor::secondaryLabel);
    return ink;
}

// The texts one row draws, in the order drawn.
QList<DrawnText> drawnRow(const RouteLogRow &row, const RouteLogRowContext &context, int width = 900)
{
    RouteLogModel model;
    model.setRows({row});
    RouteLogDelegate delegate(model, context);
    const QSize size(width, RouteLogDelegate::routeRowHeight() + 12);
    TextSizeChecks::TextRecorder recorder(size);
    {
        QPainter painter(&recorder);
        QStyleOptionViewItem option;
        option.rect = QRect(QPoint(), size);
        delegate.paint(&painter, option, model.index(0));
    }
    return recorder.texts();
}

QStringList textsOf(const QList<DrawnText> &drawn)
{
    QStringList texts;
    for (const DrawnText &text : drawn)
        texts << text.text;
    return texts;
}

// The ink `text` was drawn in, or an invalid colour when it was not drawn.
QColor inkOf(const QList<DrawnText> &drawn, const QString &text)
{
    for (const DrawnText &each : drawn) {
        if (each.text == text)
            return each.color;
    }
    return {};
}

RouteLogRowContext rowContext(int pad = 2)
{
    RouteLogRowContext context;
    context.pad = pad;
    context.sources = 40;
    context.levels = 1;
    context.env = DesignEnv::current();
    return context;
}

RouteLogEntry routeEntry()
{
    RouteLogEntry entry;
    entry.id = QUuid::createUuid();
    entry.clockText = QStringLiteral("10:00:00");
    entry.kind.value = RouteLogKind::Route{};
    entry.destination = 4;
    entry.destinationLabel = QStringLiteral("MON 5");
    entry.to = 2;
    entry.toLabel = QStringLiteral("CAM 3");
    entry.origin = RouteLogOrigin::here;
    return entry;
}

struct PressCase {
    const char *name;
    RouteLogPressRow press;
    QStringList parts; // the footnote's parts, in order
    QString warned; // the part drawn in the warning ink, if any
    QString who;
};

PressCase pressCase(const char *name, qint64 outputs, std::optional<QString> span, qint64 echoed,
                    qint64 expected, std::optional<qint64> slowest, qint64 shown, qint64 members,
                    std::optional<QString> via, QStringList parts, QString warned, QString who)
{
    RouteLogPressRow press;
    press.id = QUuid::createUuid();
    press.action = RouteLogAction{QUuid::createUuid(), QStringLiteral("CAM 3 → 3 destinations"),
                                  RouteLogAction::Kind::take, expected, via};
    press.first = routeEntry();
    press.members = members;
    press.shown = shown;
    press.outputs = outputs;
    press.echoed = echoed;
    press.expected = expected;
    press.slowestMs = slowest;
    press.span = span;
    return {name, press, parts, warned, who};
}
} // namespace

// The press row's footnote draws its parts in order with the separators between them, the echoes
// part alone in the warning ink, and the who column names this computer or OSC.
TEST(RouteLogDrawnRows, PressFootnoteDrawsItsPartsInOrderAndInk)
{
    const QString dot = QStringLiteral(" · ");
    const std::vector<PressCase> cases = {
        pressCase("every part", 3, QStringLiteral("10:00:00–10:00:02"), 2, 4, 41, 2, 5, std::nullopt,
                  {QStringLiteral("3 outputs"), QStringLiteral("10:00:00–10:00:02"),
                   QStringLiteral("2 of 4 echoed"), QStringLiteral("41 ms"), QStringLiteral("2 of 5 shown")},
                  QStringLiteral("2 of 4 echoed"), QStringLiteral("This computer")),
        pressCase("outputs alone", 1, std::nullopt, 2, 2, std::nullopt, 2, 2,
                  QStringLiteral("10.0.0.9:53000"), {QStringLiteral("1 output")}, QString(),
                  QStringLiteral("OSC")),
    };
    for (const PressCase &each : cases) {
        SCOPED_TRACE(each.name);
        const QList<DrawnText> drawn = drawnRow(RouteLogRow{each.press}, rowContext());
        const QStringList texts = textsOf(drawn);
        QStringList footnote;
        for (const QString &text : texts) {
            if (each.parts.contains(text) || text == dot)
                footnote << text;
        }
        QStringList expected;
        for (const QString &part : each.parts)
            expected << (expected.isEmpty() ? QStringList{part} : QStringList{dot, part});
        EXPECT_EQ(footnote, expected) << texts.join(u'|').toStdString();
        for (const QString &part : each.parts) {
            const QColor warning = VTColor::ink(VTColor::warning, DesignEnv::current().scheme);
            EXPECT_EQ(inkOf(drawn, part), part == each.warned ? warning : secondaryInk())
                << part.toStdString();
        }
        EXPECT_TRUE(texts.contains(each.press.action.label)) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(each.who)) << texts.join(u'|').toStdString();
    }
}

// The window row draws what it says while the device is not watched and once it is back, with the
// share the filter shows.
TEST(RouteLogDrawnRows, WindowRowDrawsItsStateInTheSecondaryInk)
{
    RouteLogWindowRow open;
    open.id = QUuid::createUuid();
    RouteLogWindowRow one = open;
    one.members = one.shown = 1;
    RouteLog log;
    log.closeWindow(QUuid::createUuid(), 75, 0);
    RouteLogWindowRow back = open;
    back.seam = log.entries().front();
    back.members = 8;
    back.shown = 5;
    const QString clock = back.seam->clockText;
    const std::vector<std::pair<RouteLogWindowRow, QString>> cases = {
        {open, QStringLiteral("Not watching · 0 routes differed so far")},
        {one, QStringLiteral("Not watching · 1 route differed so far")},
        {back,
         QStringLiteral("Back ") + clock +
             QStringLiteral(" after 1 min 15 s · nothing had changed · 5 of 8 shown")},
    };
    for (const auto &[window, text] : cases) {
        const QList<DrawnText> drawn = drawnRow(RouteLogRow{window}, rowContext());
        EXPECT_EQ(textsOf(drawn), QStringList{text});
        EXPECT_EQ(inkOf(drawn, text), secondaryInk());
    }
}

// The seam rows draw their event with its time: the link's loss and return in the secondary ink, a
// refusal in the fault ink with the take it answers.
TEST(RouteLogDrawnRows, SeamRowsDrawTheirEventWithItsTime)
{
    RouteLog log;
    log.linkLost(std::nullopt);
    log.linkLost(QStringLiteral("The switcher stopped responding."));
    log.connected();
    log.refused(QStringLiteral("The device refused the command."), QStringLiteral("CAM 3 → MON 5"));
    const RouteLogEntries &entries = log.entries();
    const QColor fault = VTColor::ink(VTColor::fault, DesignEnv::current().scheme);
    const std::vector<std::pair<QString, QColor>> expected = {
        {QStringLiteral("The device refused the command. · CAM 3 → MON 5 · ") + entries[0].clockText, fault},
        {QStringLiteral("Connected ") + entries[1].clockText, secondaryInk()},
        {QStringLiteral("Link lost ") + entries[2].clockText +
             QStringLiteral(" — “The switcher stopped responding.”"),
         secondaryInk()},
        {QStringLiteral("Link lost ") + entries[3].clockText, secondaryInk()},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        const QList<DrawnText> drawn = drawnRow(RouteLogRow{RouteLogRow::Seam{entries[i]}}, rowContext());
        EXPECT_EQ(textsOf(drawn), QStringList{expected[i].first});
        EXPECT_EQ(inkOf(drawn, expected[i].first), expected[i].second) << expected[i].first.toStdString();
    }
}

// A lock row draws its words by owner, the output padded to the router's digits and the output's
// label; an unattributed lock leaves the who column empty, another controller's names it.
TEST(RouteLogDrawnRows, LockRowsDrawTheirWordsOutputAndWho)
{
    RouteLog log;
    log.lock(6, QStringLiteral("VTR 7"), true, RouteLogOwner::another, std::nullopt);
    log.lock(6, QStringLiteral("VTR 7"), false, RouteLogOwner::thisMac, std::nullopt);
    log.lock(6, QStringLiteral("VTR 7"), true, RouteLogOwner::unattributed, std::nullopt);
    const RouteLogEntries &entries = log.entries();
    struct Case {
        QString words;
        QString who; // empty: nothing in the who column
    };
    const std::vector<Case> cases = {
        {QStringLiteral("locked"), QString()},
        {QStringLiteral("released — was this computer’s"), QString()},
        {QStringLiteral("locked by another controller"), QStringLiteral("Another controller")},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].words.toStdString());
        const QList<DrawnText> drawn = drawnRow(RouteLogRow{RouteLogRow::Lock{entries[i]}}, rowContext(3));
        QStringList expected{entries[i].clockText, cases[i].words, QStringLiteral("007"),
                             QStringLiteral("VTR 7")};
        if (!cases[i].who.isEmpty())
            expected << cases[i].who;
        EXPECT_EQ(textsOf(drawn), expected);
        EXPECT_EQ(inkOf(drawn, cases[i].words), secondaryInk());
    }
}

namespace {
struct WhoCase {
    const char *name;
    std::optional<RouteLogOrigin> origin;
    bool peer = false;
    bool panel = false;
    QString symbol; // empty: none drawn
    enum Ink { secondary, warning, tertiary } ink;
};

QColor whoInk(WhoCase::Ink ink)
{
    const DesignEnv env = DesignEnv::current();
    switch (ink) {
    case WhoCase::secondary:
        return env.color(SystemColor::secondaryLabel);
    case WhoCase::warning:
        return VTColor::ink(VTColor::warning, env.scheme);
    case WhoCase::tertiary:
        break;
    }
    return env.color(SystemColor::tertiaryLabel);
}

QImage blank()
{
    QImage image(160, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}
} // namespace

// The who cell's symbol, compared pixel for pixel with that symbol painted alone in the expected
// ink: the peer and the panel come before the origin, the ink follows the origin alone. The full
// cell draws the short name after it in the same ink.
TEST(RouteLogDrawnRows, WhoCellDrawsTheSymbolAndInkOfItsAttribution)
{
    const std::vector<WhoCase> cases = {
        {"peer over panel", RouteLogOrigin::elsewhere, true, true, QStringLiteral("desktopcomputer"),
         WhoCase::warning},
        {"panel", RouteLogOrigin::elsewhere, false, true, QStringLiteral("keyboard"), WhoCase::warning},
        {"here", RouteLogOrigin::here, false, false, QStringLiteral("checkmark.seal"), WhoCase::secondary},
        {"elsewhere", RouteLogOrigin::elsewhere, false, false, QStringLiteral("questionmark.circle"),
         WhoCase::warning},
        {"while away", RouteLogOrigin::whileAway, false, false, QStringLiteral("eye.slash"),
         WhoCase::tertiary},
        {"osc", RouteLogOrigin::osc, false, false, QStringLiteral("dot.radiowaves.left.and.right"),
         WhoCase::secondary},
        {"no origin", std::nullopt, false, false, QString(), WhoCase::tertiary},
    };
    const DesignEnv env = DesignEnv::current();
    const QRectF cell(0, 0, 160, 20);
    const QRectF box(cell.right() - 10, cell.center().y() - 5, 10, 10);
    for (const WhoCase &each : cases) {
        SCOPED_TRACE(each.name);
        RouteLogEntry entry = routeEntry();
        entry.origin = each.origin;
        if (each.peer)
            entry.peer = QStringLiteral("Gallery Mac");
        if (each.panel)
            entry.panel = PanelIdentity{QStringLiteral("10.0.0.5"), QStringLiteral("Desk A"),
                                        PanelIdentity::NameSource::operatorLabel};
        QImage drawn = blank();
        {
            QPainter painter(&drawn);
            WhoCell::paint(painter, cell, entry, true, env);
        }
        QImage expected = blank();
        if (!each.symbol.isEmpty()) {
            QPainter painter(&expected);
            SymbolIcon::paint(painter, box, each.symbol, whoInk(each.ink));
        }
        EXPECT_TRUE(drawn == expected) << "the compact cell draws another symbol or ink";
        // Another ink draws other pixels: the comparison sees the ink.
        if (!each.symbol.isEmpty()) {
            QImage other = blank();
            QPainter painter(&other);
            SymbolIcon::paint(painter, box, each.symbol, Qt::magenta);
            painter.end();
            EXPECT_FALSE(drawn == other);
        }

        TextSizeChecks::TextRecorder recorder(cell.size().toSize());
        {
            QPainter painter(&recorder);
            WhoCell::paint(painter, cell, entry, false, env);
        }
        const QList<DrawnText> texts = recorder.texts();
        if (entry.whoLabel().isEmpty()) {
            EXPECT_TRUE(texts.isEmpty());
        } else {
            ASSERT_EQ(texts.size(), 1);
            EXPECT_EQ(texts.front().text, entry.whoLabel());
            EXPECT_EQ(texts.front().color, whoInk(each.ink));
        }
    }
}

namespace {
// The tooltip the list shows at `at` in its viewport, as its tip label draws it; empty when none.
// The label is gone at once after, so that the next reading is its own.
QString tipAt(QListView *list, const QPoint &at)
{
    QHelpEvent event(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &event);
    QString shown;
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *label = qobject_cast<QLabel *>(top);
        if (!label || !label->inherits("QTipLabel") || !label->isVisible())
            continue;
        shown = label->text();
        label->close();
        label->deleteLater();
    }
    QToolTip::hideText();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return shown;
}
} // namespace

// Over the who cell the full attribution shows as hover help, in the compact layout too, where the
// cell draws its symbol alone; elsewhere on the row it does not. A click on the cell opens the
// popover with the attribution and its proof.
TEST(RouteLogDrawnRows, WhoCellShowsTheFullAttributionOnHoverAndClick)
{
    for (const int width : {900, 500}) {
        SCOPED_TRACE(width);
        LogRouter router(12, 12);
        // A change made elsewhere: a route row of its own, with a who cell.
        router.log().record({.destination = 3,
                             .destinationLabel = QStringLiteral("MON 4"),
                             .prior = RouteLog::Prior::source(1, QStringLiteral("CAM 2")),
                             .to = 2,
                             .toLabel = QStringLiteral("CAM 3")});
        RouteLogSheet sheet(*router);
        sheet.setMinimumSize(0, 0);
        sheet.resize(width, 600);
        sheet.show();
        QApplication::processEvents();
        QListView *list = sheet.list();
        auto *delegate = qobject_cast<RouteLogDelegate *>(list->itemDelegate());
        ASSERT_TRUE(delegate);
        int row = -1;
        for (int i = 0; i < sheet.model()->rowCount(); ++i) {
            if (std::holds_alternative<RouteLogRow::Single>(sheet.model()->row(i).value))
                row = i;
        }
        ASSERT_GE(row, 0);
        const RouteLogEntry entry = *sheet.model()->row(row).entry();
        const QRect rowRect = list->visualRect(sheet.model()->index(row));
        const QRect cell = delegate->whoRect(rowRect, sheet.model()->row(row));
        ASSERT_FALSE(cell.isEmpty());
        EXPECT_EQ(tipAt(list, cell.center()), entry.whoInFull());
        EXPECT_EQ(tipAt(list, QPoint(rowRect.left() + 20, rowRect.center().y())), QString());

        sheet.clickRow(cell.center());
        auto *popover = sheet.findChild<WhoPopover *>();
        ASSERT_TRUE(popover);
        EXPECT_TRUE(popover->isVisible());
        QStringList shown;
        for (const QLabel *label : popover->findChildren<QLabel *>())
            shown << label->text();
        EXPECT_EQ(shown, (QStringList{entry.whoInFull(), entry.proof.sentence()}));
        popover->close();
        QApplication::processEvents();
    }
}

// A refusal in a log that holds no change yet is listed, with its time and the take it answers,
// rather than hidden behind the empty state while the coverage line counts it.
TEST(RouteLogDrawnRows, ARefusalInALogOfNoChangeIsListed)
{
    LogRouter router(12, 12);
    router.log().refused(QStringLiteral("The device refused the command."), QStringLiteral("CAM 3 → MON 5"));
    ASSERT_EQ(router.log().changes(), 0);
    RouteLogSheet sheet(*router);
    sheet.setMinimumSize(0, 0);
    sheet.resize(940, 560);
    sheet.show();
    QApplication::processEvents();
    EXPECT_TRUE(sheet.list()->isVisible()) << "the list is not the page shown";
    const QString refusal = QStringLiteral("The device refused the command. · CAM 3 → MON 5 · ") +
        router.log().entries().front().clockText;
    const QStringList drawn = textsOf(TextSizeChecks::drawnTexts(sheet.list()->viewport()));
    EXPECT_TRUE(drawn.contains(refusal)) << drawn.join(u'|').toStdString();
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    EXPECT_TRUE(sheet.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/routelog-refusal-alone.png")));
    // Clearing it leaves the empty state again.
    router.log().clear();
    QApplication::processEvents();
    EXPECT_FALSE(sheet.list()->isVisible());
}

namespace {
// One text a route row must draw: the words, the ink and whether in the emphasised body font.
struct Cell {
    QString text;
    SystemColor ink;
    bool emphasis = false;
};

struct RouteRowCase {
    const char *name;
    RouteLogChange change;
    QList<Cell> cells; // between the time and the who cell, in the order drawn
};

// The texts drawn inside `rect`, in the order drawn.
QList<DrawnText> within(const QList<DrawnText> &drawn, const QRect &rect)
{
    QList<DrawnText> inside;
    for (const DrawnText &text : drawn) {
        if (rect.contains(text.line.center().toPoint()))
            inside << text;
    }
    return inside;
}

QColor systemInk(SystemColor color)
{
    return DesignEnv::current().color(color);
}

std::string inkName(const QColor &color)
{
    return color.name(QColor::HexArgb).toStdString();
}
} // namespace

// Each route row as the sheet draws it on a router of 9 inputs and 10 outputs: numbers padded to
// the two digits of the larger count, an unrouted output's empty number and "not routed", an input
// the router no longer has as "not on this router", and the was text, tertiary only when what was
// there is not known. Each text in its ink and font.
TEST(RouteLogDrawnRows, RouteRowsDrawTheirNumbersLabelsAndWasTextInTheirInks)
{
    const SystemColor label = SystemColor::label;
    const SystemColor secondary = SystemColor::secondaryLabel;
    const SystemColor tertiary = SystemColor::tertiaryLabel;
    const std::vector<RouteRowCase> cases = {
        {"routed",
         {.destination = 9,
          .destinationLabel = QStringLiteral("MON 10"),
          .prior = RouteLogPrior::source(6, QStringLiteral("CAM 7")),
          .to = 2,
          .toLabel = QStringLiteral("CAM 3")},
         {{QStringLiteral("03"), secondary},
          {QStringLiteral("CAM 3"), label, true},
          {QStringLiteral("10"), secondary},
          {QStringLiteral("MON 10"), label, true},
          {QStringLiteral("was 07 CAM 7"), secondary}}},
        // The row says "not routed" itself, whatever label its record carries.
        {"unrouted",
         {.destination = 0,
          .destinationLabel = QStringLiteral("MON 1"),
          .prior = RouteLogPrior::unknown(),
          .toLabel = QStringLiteral("CAM 4")},
         {{QStringLiteral("not routed"), secondary},
          {QStringLiteral("01"), secondary},
          {QStringLiteral("MON 1"), label, true},
          {QStringLiteral("was not known"), tertiary}}},
        {"an input the router no longer has",
         {.destination = 4,
          .destinationLabel = QStringLiteral("MON 5"),
          .prior = RouteLogPrior::notRouted(),
          .to = 9,
          .toLabel = QStringLiteral("CAM 10")},
         {{QStringLiteral("10"), secondary},
          {QStringLiteral("not on this router"), label, true},
          {QStringLiteral("05"), secondary},
          {QStringLiteral("MON 5"), label, true},
          {QStringLiteral("was not routed"), secondary}}},
    };
    LogRouter router(9, 10);
    ASSERT_EQ(router->state().sources.size(), 9);
    for (const RouteRowCase &each : cases)
        router.log().record(each.change);
    RouteLogSheet sheet(*router);
    sheet.setMinimumSize(0, 0);
    sheet.resize(940, 560);
    sheet.show();
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    EXPECT_TRUE(sheet.grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/routelog-route-rows.png")));
    const QList<DrawnText> drawn = TextSizeChecks::drawnTexts(sheet.list()->viewport());
    QList<int> rows;
    for (int i = 0; i < sheet.model()->rowCount(); ++i) {
        if (std::holds_alternative<RouteLogRow::Single>(sheet.model()->row(i).value))
            rows << i;
    }
    ASSERT_EQ(rows.size(), qsizetype(cases.size()));
    for (size_t c = 0; c < cases.size(); ++c) {
        const RouteRowCase &each = cases[c];
        SCOPED_TRACE(each.name);
        // Newest first: the last change recorded is the top row.
        const int row = rows[qsizetype(cases.size() - 1 - c)];
        const RouteLogEntry entry = *sheet.model()->row(row).entry();
        const QList<DrawnText> texts = within(drawn, sheet.list()->visualRect(sheet.model()->index(row)));
        QStringList expected{entry.clockText};
        for (const Cell &cell : each.cells)
            expected << cell.text;
        expected << entry.whoLabel();
        ASSERT_EQ(textsOf(texts).join(u'|').toStdString(), expected.join(u'|').toStdString());
        EXPECT_EQ(inkName(texts.front().color), inkName(systemInk(tertiary))) << "the time";
        for (qsizetype i = 0; i < each.cells.size(); ++i) {
            const Cell &cell = each.cells[i];
            const DrawnText &text = texts[i + 1];
            EXPECT_EQ(inkName(text.color), inkName(systemInk(cell.ink))) << text.text.toStdString();
            EXPECT_EQ(text.font.weight(), (cell.emphasis ? Font::vtBodyEmphasis() : Font::vtBody()).weight())
                << text.text.toStdString();
        }
    }
}

namespace {
// What one row paints: its texts and its pictures.
TextSizeChecks::TextRecorder *paintedRow(const RouteLogRow &row,
                                         std::unique_ptr<TextSizeChecks::TextRecorder> &into)
{
    RouteLogModel model;
    model.setRows({row});
    RouteLogRowContext context = rowContext();
    RouteLogDelegate delegate(model, context);
    const QSize size(900, RouteLogDelegate::routeRowHeight() + 12);
    into = std::make_unique<TextSizeChecks::TextRecorder>(size);
    QPainter painter(into.get());
    QStyleOptionViewItem option;
    option.rect = QRect(QPoint(), size);
    delegate.paint(&painter, option, model.index(0));
    return into.get();
}

// The picture of `symbol` as painted `side` points wide in `ink`.
QImage symbolPicture(const QString &symbol, double side, const QColor &ink)
{
    TextSizeChecks::TextRecorder recorder(QSize(64, 64));
    {
        QPainter painter(&recorder);
        SymbolIcon::paint(painter, QRectF(0, 0, side, side), symbol, ink);
    }
    return recorder.images().value(0).image;
}

// The symbols, among `names`, drawn between the left edges of the texts `after` and `before`.
QStringList symbolsBetween(const TextSizeChecks::TextRecorder &drawn, const QString &after,
                           const QString &before, const QStringList &names)
{
    double from = -1;
    double to = -1;
    for (const DrawnText &text : drawn.texts()) {
        if (text.text == after)
            from = text.line.right();
        if (text.text == before)
            to = text.line.left();
    }
    QStringList found;
    for (const TextSizeChecks::DrawnImage &image : drawn.images()) {
        if (image.rect.center().x() < from || image.rect.center().x() > to)
            continue;
        for (const QString &name : names) {
            if (image.image == symbolPicture(name, image.rect.width(), systemInk(SystemColor::tertiaryLabel)))
                found << name;
        }
    }
    return found;
}
} // namespace

// A change made by a salvo shows the salvo's symbol before the output's label, one made by an undo
// the undo's, a take or an away window none; the arrow stands between the two sides, and all are
// drawn in the tertiary ink. A dimmed member row draws both inks tertiary.
TEST(RouteLogDrawnRows, RouteRowsMarkPresetsAndUndosAndDimWholly)
{
    const QString preset = QStringLiteral("rectangle.stack.badge.play");
    const QString undo = QStringLiteral("arrow.uturn.backward");
    const QString arrow = QStringLiteral("arrow.right");
    const auto pressOf = [](RouteLogAction::Kind kind) {
        return RouteLogBatch{RouteLogBatch::Press{std::make_shared<const RouteLogAction>(
            RouteLogAction{QUuid::createUuid(), QStringLiteral("Morning"), kind, 1, std::nullopt})}};
    };
    const std::vector<std::tuple<const char *, std::optional<RouteLogBatch>, QStringList>> cases = {
        {"preset", pressOf(RouteLogAction::Kind::preset), {preset}},
        {"undo", pressOf(RouteLogAction::Kind::undo), {undo}},
        {"take", pressOf(RouteLogAction::Kind::take), {}},
        {"away window", RouteLogBatch{RouteLogBatch::Window{QUuid::createUuid()}}, {}},
        {"no batch", std::nullopt, {}},
    };
    for (const auto &[name, batch, marks] : cases) {
        SCOPED_TRACE(name);
        RouteLogEntry entry = routeEntry();
        entry.batch = batch;
        std::unique_ptr<TextSizeChecks::TextRecorder> drawn;
        paintedRow(RouteLogRow{RouteLogRow::Single{entry, false}}, drawn);
        EXPECT_EQ(
            symbolsBetween(*drawn, QStringLiteral("05"), QStringLiteral("MON 5"), {preset, undo, arrow}),
            marks);
        EXPECT_EQ(symbolsBetween(*drawn, QStringLiteral("CAM 3"), QStringLiteral("05"), {preset, undo, arrow})
                      .join(u' ')
                      .toStdString(),
                  arrow.toStdString());
    }

    std::unique_ptr<TextSizeChecks::TextRecorder> dim;
    paintedRow(RouteLogRow{RouteLogRow::Member{routeEntry(), true}}, dim);
    const QList<DrawnText> texts = dim->texts();
    EXPECT_EQ(textsOf(texts),
              (QStringList{QStringLiteral("10:00:00"), QStringLiteral("03"), QStringLiteral("CAM 3"),
                           QStringLiteral("05"), QStringLiteral("MON 5"), QStringLiteral("was not known")}));
    for (const DrawnText &text : texts)
        EXPECT_EQ(inkName(text.color), inkName(systemInk(SystemColor::tertiaryLabel)))
            << text.text.toStdString();
}
