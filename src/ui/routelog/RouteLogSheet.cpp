#include "ui/routelog/RouteLogSheet.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTScrolledAway.h"
#include "ui/design/VTWrapLayout.h"
#include "ui/design/WrapLabel.h"
#include "ui/routelog/DetailStrip.h"
#include "ui/routelog/RouteLogColumnHeader.h"
#include "ui/routelog/RouteLogColumns.h"
#include "ui/routelog/RouteLogFinderBar.h"
#include "ui/routelog/RouteLogModel.h"
#include "ui/routelog/RouteLogSaver.h"
#include "ui/routelog/RouteLogViewText.h"
#include "ui/routelog/WhoCell.h"
#include "ui/routelog/WhoPopover.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
enum Page { emptyPage, nothingPage, listPage };

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("color: palette(mid);"));
    return line;
}

QToolButton *menuButton(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setText(text);
    button->setAccessibleName(text.isEmpty() ? QStringLiteral("More") : text);
    if (!symbol.isEmpty())
        button->setIcon(SymbolIcon::icon(symbol));
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    button->setMenu(new QMenu(button));
    return button;
}

QString plainNumber(qint64 index)
{
    return QString::number(index + 1);
}
} // namespace

RouteLogSheet::RouteLogSheet(RouterController &controller, QWidget *parent)
    : QDialog(parent)
    , controller_(controller)
    , log_(controller.routeLog())
    , model_(new RouteLogModel(this))
    , saver_(new RouteLogSaver(this))
{
    setObjectName(QStringLiteral("routeLogSheet"));
    setWindowTitle(QStringLiteral("Route Log"));
    setAccessibleName(QStringLiteral("Route Log"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(800, 420);
    setMaximumWidth(1400);
    SheetFit::follow(this, [this](QSizeF window) {
        setMaximumHeight(int(std::max(560.0, window.height() - 60)));
        resize(sizeHint());
    });
    rowContext_.env = DesignEnv::current();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addWidget(divider(this));
    column->addWidget(buildBody(), 1);
    column->addWidget(divider(this));
    auto *footerBox = new QWidget(this);
    auto *footerMargins = new QVBoxLayout(footerBox);
    footerMargins->setContentsMargins(16, 16, 16, 16);
    footer_ = new QLabel(footerBox);
    footer_->setObjectName(QStringLiteral("routeLogFooter"));
    vtFootnoteStyle(footer_);
    footerMargins->addWidget(footer_);
    column->addWidget(footerBox);

    // Ctrl+C copies the selected row, unless the search field has focus and copies its own text.
    copyRow_ = new QShortcut(QKeySequence::Copy, this);
    copyRow_->setContext(Qt::WidgetWithChildrenShortcut);
    connect(copyRow_, &QShortcut::activated, this, &RouteLogSheet::copySelectedRow);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        searchFocused_ = now == finder_->field();
        refreshSelection();
    });

    connect(&log_, &RouteLog::entriesChanged, this, &RouteLogSheet::logChanged);
    connect(&log_, &RouteLog::linkStateChanged, this, &RouteLogSheet::refreshFrame);
    connect(&controller_, &RouterController::changed, this, &RouteLogSheet::refreshFrame);
    followAppearance(this, [this] {
        rowContext_.env = DesignEnv::current();
        list_->viewport()->update();
        refreshFrame();
    });
    checkRebuild();
    refreshChips();
    refreshFrame();
    applyWidth();
}

// The focus watch goes first: closing the child dialogs moves the focus while they are deleted.
RouteLogSheet::~RouteLogSheet()
{
    disconnect(focusWatch_);
}

QSize RouteLogSheet::sizeHint() const
{
    const double windowHeight = EnvScope::vtWindowHeight(parentWidget());
    const double width = std::min(1400.0, std::max(880.0, 1.1 * windowHeight));
    return QSize(int(width), int(std::max(560.0, windowHeight - 60)));
}

QWidget *RouteLogSheet::buildHeader()
{
    auto *header = new QWidget(this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto *titleRow = new QHBoxLayout;
    titleRow->setSpacing(10);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto *title = new QLabel(QStringLiteral("Route Log"), header);
    title->setFont(Font::vtTitle());
    titles->addWidget(title);
    auto *subtitleRow = new QHBoxLayout;
    subtitleRow->setSpacing(6);
    subtitle_ = new QLabel(header);
    subtitle_->setTextFormat(Qt::PlainText);
    subtitle_->setFont(Font::vtFootnote());
    vtForeground(subtitle_, SystemColor::secondaryLabel);
    subtitleRow->addWidget(subtitle_);
    address_ = new QLabel(header);
    address_->setObjectName(QStringLiteral("routeLogAddress"));
    address_->setTextFormat(Qt::PlainText);
    address_->setFont(Font::vtNumeric());
    vtForeground(address_, SystemColor::tertiaryLabel);
    subtitleRow->addWidget(address_);
    subtitleRow->addStretch();
    titles->addLayout(subtitleRow);
    titleRow->addLayout(titles, 1);
    copy_ = menuButton(QStringLiteral("Copy"), {}, header);
    export_ = menuButton(QStringLiteral("Export…"), {}, header);
    more_ = menuButton({}, QStringLiteral("ellipsis.circle"), header);
    // Menus are filled as they open, so their counts are those of the live log.
    connect(copy_->menu(), &QMenu::aboutToShow, this, [this] { fillCopyMenu(*copy_->menu()); });
    connect(export_->menu(), &QMenu::aboutToShow, this, [this] { fillExportMenu(*export_->menu()); });
    connect(more_->menu(), &QMenu::aboutToShow, this, [this] {
        QMenu &menu = *more_->menu();
        fillCopyMenu(menu);
        menu.addSeparator();
        addExportItems(menu);
    });
    clear_ = new QPushButton(QStringLiteral("Clear…"), header);
    vtDestructiveButton(clear_);
    // A destructive button never answers Return for the sheet.
    clear_->setAutoDefault(false);
    connect(clear_, &QPushButton::clicked, this, &RouteLogSheet::askToClear);
    auto *done = new QPushButton(QStringLiteral("Done"), header);
    done->setAutoDefault(false);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    for (QWidget *item :
         {static_cast<QWidget *>(copy_), static_cast<QWidget *>(export_), static_cast<QWidget *>(more_),
          static_cast<QWidget *>(clear_), static_cast<QWidget *>(done)})
        titleRow->addWidget(item, 0, Qt::AlignTop);
    column->addLayout(titleRow);

    coverage_ = new WrapLabel(QString(), header);
    coverage_->setObjectName(QStringLiteral("routeLogCoverage"));
    vtFootnoteStyle(coverage_);
    column->addWidget(coverage_);

    finder_ = new RouteLogFinderBar(header);
    finder_->onSearch = [this](const QString &text) { setSearch(text); };
    finder_->onOrigin = [this](const std::optional<RouteLogOrigin> &origin) { setOrigin(origin); };
    column->addWidget(finder_);

    chips_ = new QWidget(header);
    chips_->setObjectName(QStringLiteral("routeLogChips"));
    chipsLayout_ = new VTWrapLayout(6, 6, false, chips_);
    column->addWidget(chips_);

    suppression_ = new QWidget(header);
    suppression_->setObjectName(QStringLiteral("routeLogSuppression"));
    auto *line = new QHBoxLayout(suppression_);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    suppressionText_ = new QLabel(suppression_);
    auto *dash = new QLabel(QStringLiteral("—"), suppression_);
    auto *show = new QToolButton(suppression_);
    show->setObjectName(QStringLiteral("routeLogShowHidden"));
    show->setText(QStringLiteral("Show"));
    show->setAutoRaise(true);
    QFont underlined = Font::vtFootnote();
    underlined.setUnderline(true);
    show->setFont(underlined);
    connect(show, &QToolButton::clicked, this, &RouteLogSheet::clearFilters);
    for (QWidget *part : {static_cast<QWidget *>(suppressionText_), static_cast<QWidget *>(dash)})
        part->setFont(Font::vtFootnote());
    line->addWidget(suppressionText_);
    line->addWidget(dash);
    line->addWidget(show);
    line->addStretch();
    vtStatusInk(suppression_, VTColor::warning);
    column->addWidget(suppression_);
    return header;
}

QWidget *RouteLogSheet::buildEmptyState(QLabel *&symbol, QLabel *&headline, QLabel *&text)
{
    auto *page = new QWidget(body_);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(8);
    column->addStretch();
    symbol = new QLabel(page);
    headline = new QLabel(page);
    QFont headlineFont = Font::vtBodyEmphasis();
    headlineFont.setWeight(QFont::DemiBold);
    headline->setFont(headlineFont);
    headline->setTextFormat(Qt::PlainText);
    headline->setWordWrap(true);
    text = new QLabel(page);
    text->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(text);
    // At most 380 points wide, centred; the headline takes the column's width.
    text->setMaximumWidth(380);
    text->setMinimumWidth(300);
    // Room for the longest body (four lines at this width); the label's own height is one line.
    text->setMinimumHeight(text->fontMetrics().lineSpacing() * 4);
    for (QLabel *part : {symbol, headline, text})
        part->setAlignment(Qt::AlignCenter);
    column->addWidget(symbol);
    column->addWidget(headline);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch();
    return page;
}

QWidget *RouteLogSheet::buildBody()
{
    body_ = new QStackedWidget(this);
    body_->setObjectName(QStringLiteral("routeLogBody"));
    body_->addWidget(buildEmptyState(emptySymbol_, emptyHeadline_, emptyText_));

    auto *nothing = new QWidget(body_);
    auto *nothingColumn = new QVBoxLayout(nothing);
    nothingColumn->setContentsMargins(24, 24, 24, 24);
    nothingColumn->setSpacing(8);
    nothingColumn->addStretch();
    nothingMatches_ = new QLabel(nothing);
    nothingMatches_->setObjectName(QStringLiteral("routeLogNothingMatches"));
    nothingMatches_->setTextFormat(Qt::PlainText);
    nothingMatches_->setWordWrap(true);
    nothingMatches_->setAlignment(Qt::AlignCenter);
    QFont headline = Font::vtBodyEmphasis();
    headline.setWeight(QFont::DemiBold);
    nothingMatches_->setFont(headline);
    nothingColumn->addWidget(nothingMatches_);
    auto *clearFilters = new QPushButton(QStringLiteral("Clear the filters"), nothing);
    clearFilters->setObjectName(QStringLiteral("routeLogClearFilters"));
    connect(clearFilters, &QPushButton::clicked, this, &RouteLogSheet::clearFilters);
    nothingColumn->addWidget(clearFilters, 0, Qt::AlignHCenter);
    nothingColumn->addStretch();
    body_->addWidget(nothing);

    auto *listPageWidget = new QWidget(body_);
    auto *listColumn = new QVBoxLayout(listPageWidget);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    columns_ = new RouteLogColumnHeader(listPageWidget);
    listColumn->addWidget(columns_);
    listColumn->addWidget(divider(listPageWidget));
    list_ = new QListView(listPageWidget);
    list_->setObjectName(QStringLiteral("routeLogList"));
    list_->setAccessibleName(QStringLiteral("Route log"));
    list_->setModel(model_);
    delegate_ = new RouteLogDelegate(*model_, rowContext_, list_);
    list_->setItemDelegate(delegate_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setUniformItemSizes(true);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setResizeMode(QListView::Adjust);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    connect(list_, &QListView::customContextMenuRequested, this, [this](const QPoint &pos) {
        const QModelIndex index = list_->indexAt(pos);
        if (!index.isValid())
            return;
        auto *menu = new QMenu(this);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        fillRowMenu(*menu, index.row());
        if (menu->isEmpty())
            delete menu;
        else
            menu->popup(list_->viewport()->mapToGlobal(pos));
    });
    listColumn->addWidget(list_, 1);
    detailFrame_ = new QWidget(listPageWidget);
    auto *detailMargins = new QVBoxLayout(detailFrame_);
    detailMargins->setContentsMargins(16, 8, 16, 8);
    detail_ = new DetailStrip(
        log_,
        [this](std::optional<qint64> destination, std::optional<qint64> source) {
            if (destination)
                setOnlyDestination(destination);
            if (source)
                setOnlySource(source);
        },
        [this](const RouteLog::Entry &entry) {
            selectedID_ = entry.id;
            refreshSelection();
            scrollToTarget(entry.id.toString(QUuid::WithoutBraces).toUpper());
        },
        detailFrame_);
    detailMargins->addWidget(detail_);
    listColumn->addWidget(detailFrame_);
    body_->addWidget(listPageWidget);

    pill_ = new QToolButton(list_);
    pill_->setObjectName(QStringLiteral("routeLogPausePill"));
    pill_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    pill_->setIcon(SymbolIcon::icon(QStringLiteral("arrow.up")));
    QFont pillFont = Font::vtFootnote();
    pillFont.setWeight(QFont::Medium);
    pill_->setFont(pillFont);
    pill_->setStyleSheet(QStringLiteral("QToolButton { border-radius: 13px; padding: 7px 12px; "
                                        "background: palette(window); border: 1px solid palette(mid); }"));
    pill_->hide();
    connect(pill_, &QToolButton::clicked, this, &RouteLogSheet::jumpToTop);
    new VTScrolledAway(list_, 8, [this](bool away) { setScrolledAway(away); });
    return body_;
}

// --- State

RouteLog::Filter RouteLogSheet::filter() const
{
    return RouteLog::Filter::make(origin_, search_, onlyDestination_, onlySource_);
}

RouteLog::Device RouteLogSheet::device() const
{
    const RouterConnection &connection = controller_.connection();
    return {connection.name, controller_.state().model, connection.host, connection.port};
}

int RouteLogSheet::padWidth() const
{
    return RouteLogViewText::padWidth(controller_.state().sources.size(),
                                      controller_.state().destinations.size());
}

std::optional<RouteLog::Entry> RouteLogSheet::selectedEntry() const
{
    if (!selectedID_)
        return std::nullopt;
    for (const RouteLogRow &row : timeline_.rows) {
        if (std::optional<RouteLog::Entry> entry = row.entry(); entry && entry->id == *selectedID_)
            return entry;
    }
    return std::nullopt;
}

qint64 RouteLogSheet::recentCount() const
{
    return RouteLogViewText::recentCount(log_, Clock::now());
}

RouteLogSheet::RebuildKey RouteLogSheet::rebuildKey() const
{
    return {scrolledAway_ ? -1 : log_.generation(), filter(), expandedPresses_, collapsedWindows_};
}

void RouteLogSheet::setSearch(const QString &search)
{
    search_ = search;
    filterChanged();
}

void RouteLogSheet::setOrigin(const std::optional<RouteLogOrigin> &origin)
{
    origin_ = origin;
    filterChanged();
}

void RouteLogSheet::setOnlyDestination(const std::optional<qint64> &destination)
{
    onlyDestination_ = destination;
    filterChanged();
}

void RouteLogSheet::setOnlySource(const std::optional<qint64> &source)
{
    onlySource_ = source;
    filterChanged();
}

void RouteLogSheet::clearFilters()
{
    origin_.reset();
    search_.clear();
    onlyDestination_.reset();
    onlySource_.reset();
    filterChanged();
}

void RouteLogSheet::select(const RouteLog::Entry &entry)
{
    if (selectedID_ == entry.id)
        selectedID_.reset();
    else
        selectedID_ = entry.id;
    refreshSelection();
}

void RouteLogSheet::togglePress(const RouteLogPressRow &press)
{
    if (press.expanded)
        expandedPresses_.remove(press.id);
    else
        expandedPresses_.insert(press.id);
    // Set, not toggled: a click on a selected press leaves it selected.
    selectedID_ = press.first.id;
    checkRebuild();
    refreshSelection();
}

void RouteLogSheet::toggleWindow(const RouteLogWindowRow &window)
{
    if (window.expanded)
        collapsedWindows_.insert(window.id);
    else
        collapsedWindows_.remove(window.id);
    checkRebuild();
}

void RouteLogSheet::filterChanged()
{
    checkRebuild();
    refreshChips();
    refreshFrame();
}

// --- Rebuilding

void RouteLogSheet::checkRebuild()
{
    RebuildKey key = rebuildKey();
    if (lastKey_ && *lastKey_ == key)
        return;
    lastKey_ = std::move(key);
    rebuild();
}

void RouteLogSheet::rebuild()
{
    ++rebuilds_;
    timeline_ = log_.timeline(lastKey_->filter, expandedPresses_, collapsedWindows_);
    model_->setRows(timeline_.rows);
    refreshSelection();
}

void RouteLogSheet::logChanged()
{
    checkRebuild();
    refreshFrame();
}

void RouteLogSheet::setScrolledAway(bool away)
{
    if (away == scrolledAway_)
        return;
    scrolledAway_ = away;
    if (away)
        frozenInserted_ = log_.inserted();
    checkRebuild();
    refreshFrame();
}

void RouteLogSheet::jumpToTop()
{
    if (!timeline_.rows.isEmpty())
        list_->scrollToTop();
    setScrolledAway(false);
}

void RouteLogSheet::scrollToTarget(const QString &rowId)
{
    const int row = model_->indexOf(rowId);
    if (row >= 0)
        list_->scrollTo(model_->index(row), QAbstractItemView::PositionAtCenter);
}

// --- The frame

void RouteLogSheet::refreshFrame()
{
    const RouterConnection &connection = controller_.connection();
    const RouterState &state = controller_.state();
    QString subtitle = connection.name;
    if (!state.model.isEmpty())
        subtitle += QStringLiteral("  ·  ") + state.model;
    subtitle_->setText(subtitle);
    address_->setVisible(!connection.host.isEmpty());
    const QString address = connection.host + QLatin1Char(':') + QString::number(connection.port);
    if (address_->text() != address) {
        address_->setText(address);
        vtCopyableAddress(address_, connection.host);
    }
    const bool any = log_.total() > 0;
    copy_->setEnabled(any);
    export_->setEnabled(any);
    clear_->setEnabled(any);
    setWindowTitle(QStringLiteral("Route Log — ") + connection.name);

    const RouteLogViewText::Coverage coverage =
        RouteLogViewText::coverage(log_, controller_.routesUnwatched());
    const DesignEnv env = DesignEnv::current();
    // Plain text while there is no warning tail: the line changes with every recorded change.
    if (coverage.warning.isEmpty()) {
        coverage_->setTextFormat(Qt::PlainText);
        coverage_->setText(coverage.text);
    } else {
        coverage_->setTextFormat(Qt::RichText);
        coverage_->setText(
            coverage.text.toHtmlEscaped() +
            QStringLiteral("<span style=\"color:%1\">%2</span>")
                .arg(VTColor::ink(VTColor::warning, env.scheme).name(), coverage.warning.toHtmlEscaped()));
    }
    coverage_->setAccessibleName(coverage.text + coverage.warning);
    finder_->refresh(log_, origin_, search_);
    const qint64 hidden = timeline_.hiddenElsewhere;
    suppression_->setVisible(hidden >= 1);
    suppressionText_->setText(RouteLogViewText::suppression(hidden));

    // A refusal is shown even in a log of no change: it is what the operator needs to read there.
    if (log_.changes() == 0 && log_.refusals() == 0) {
        const RouteLogViewText::EmptyState empty =
            RouteLogViewText::emptyLog(controller_.status(), connection.name, log_.recordingSince());
        emptySymbol_->setPixmap(
            SymbolIcon::pixmap(empty.symbol, 34, env.color(SystemColor::tertiaryLabel), devicePixelRatioF()));
        emptyHeadline_->setText(empty.headline);
        emptyText_->setText(empty.body);
        body_->setCurrentIndex(emptyPage);
    } else if (timeline_.shown == 0 && log_.changes() > 0) {
        nothingMatches_->setText(RouteLogViewText::nothingMatches(filter()));
        body_->setCurrentIndex(nothingPage);
    } else {
        body_->setCurrentIndex(listPage);
    }
    pill_->setVisible(scrolledAway_);
    if (scrolledAway_) {
        const QString text = RouteLogViewText::pausePill(log_.inserted() - frozenInserted_);
        if (pill_->text() != text) {
            pill_->setText(text);
            pill_->setAccessibleName(text);
            placePill();
        }
    }
    footer_->setText(
        RouteLogViewText::footer(DriverFactory::driverType(connection) == DriverFactory::DriverType::videohub,
                                 connection.panelProxy && connection.panelProxy->enabled));
    const qsizetype sources = state.sources.size();
    const qsizetype levels = state.levels.size();
    const int pad = padWidth();
    if (sources != rowContext_.sources || levels != rowContext_.levels || pad != rowContext_.pad) {
        rowContext_.sources = sources;
        rowContext_.levels = levels;
        rowContext_.pad = pad;
        list_->viewport()->update();
    }
}

void RouteLogSheet::refreshChips()
{
    qDeleteAll(chips_->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
    const auto chip = [this](const QString &label, const std::function<void()> &remove) {
        auto *card = new QWidget(chips_);
        auto *row = new QHBoxLayout(card);
        row->setContentsMargins(10, 4, 10, 4);
        row->setSpacing(4);
        auto *text = new QLabel(label, card);
        text->setFont(Font::vtNumeric());
        auto *close = new QToolButton(card);
        close->setAutoRaise(true);
        close->setIcon(SymbolIcon::icon(QStringLiteral("xmark")));
        close->setIconSize(QSize(9, 9));
        close->setAccessibleName(QStringLiteral("Remove ") + label);
        connect(close, &QToolButton::clicked, this, remove);
        row->addWidget(text);
        row->addWidget(close);
        vtCard(card, 7);
        chipsLayout_->addWidget(card);
    };
    if (onlyDestination_)
        chip(QStringLiteral("OUT ") + plainNumber(*onlyDestination_),
             [this] { setOnlyDestination(std::nullopt); });
    if (onlySource_)
        chip(QStringLiteral("IN ") + plainNumber(*onlySource_), [this] { setOnlySource(std::nullopt); });
    chips_->setVisible(onlyDestination_ || onlySource_);
}

void RouteLogSheet::refreshSelection()
{
    const std::optional<RouteLog::Entry> entry = selectedEntry();
    copyRow_->setEnabled(entry.has_value() && !searchFocused_);
    detailFrame_->setVisible(entry.has_value() && width_ >= 420);
    if (entry && (!detail_->entry() || detail_->entry()->id != entry->id || !(*detail_->entry() == *entry)))
        detail_->setEntry(entry);
    if (rowContext_.selectedID != selectedID_) {
        rowContext_.selectedID = selectedID_;
        list_->viewport()->update();
    }
}

void RouteLogSheet::applyWidth()
{
    const bool narrow = width_ < RouteLogColumns::narrowBelow;
    copy_->setVisible(!narrow);
    export_->setVisible(!narrow);
    more_->setVisible(narrow);
    columns_->setNarrow(narrow);
    if (rowContext_.narrow != narrow) {
        rowContext_.narrow = narrow;
        list_->viewport()->update();
    }
    refreshSelection();
    placePill();
}

void RouteLogSheet::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    width_ = width();
    applyWidth();
}

void RouteLogSheet::placePill()
{
    // A fixed size: while the count keeps its width, a new count relayouts nothing and leaves
    // the list and its scroll bar unpainted.
    if (const QSize size = pill_->sizeHint(); pill_->size() != size || pill_->minimumSize() != size)
        pill_->setFixedSize(size);
    const QRect room = list_->viewport()->geometry();
    pill_->move(room.right() - 16 - pill_->width(), room.bottom() - 16 - pill_->height());
    pill_->raise();
}

QString RouteLogSheet::coverageText() const
{
    return coverage_->accessibleName();
}

// --- Copying and exporting

QString RouteLogSheet::copyText(const RouteLog::Scope &scope) const
{
    return log_.text(scope, device(), Clock::now());
}

void RouteLogSheet::copyToClipboard(const QString &text) const
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void RouteLogSheet::copySelectedRow()
{
    if (searchFocused_)
        return;
    if (const std::optional<RouteLog::Entry> entry = selectedEntry())
        copyToClipboard(entry->sentence());
}

void RouteLogSheet::fillCopyMenu(QMenu &menu)
{
    menu.clear();
    const auto item = [this, &menu](const QString &title, bool enabled,
                                    const std::function<QString()> &make) {
        QAction *action = menu.addAction(vtLiteralMnemonics(title));
        action->setEnabled(enabled);
        connect(action, &QAction::triggered, this, [this, make] { copyToClipboard(make()); });
    };
    const RouteLog::Filter current = filter();
    item(QStringLiteral("Everything (") + RouteLogViewText::grouped(RouteLogViewText::everythingCount(log_)) +
             QLatin1Char(')'),
         true, [this] { return copyText({RouteLogScope::Everything{}}); });
    item(QStringLiteral("What’s shown (") + RouteLogViewText::grouped(timeline_.shown) + QLatin1Char(')'),
         current.narrows(), [this, current] { return copyText({RouteLogScope::Shown{current}}); });
    item(QStringLiteral("Last 10 minutes (") + RouteLogViewText::grouped(recentCount()) + QLatin1Char(')'),
         true, [this] { return copyText({RouteLogScope::LastTenMinutes{}}); });
    if (const std::optional<RouteLog::Entry> entry = selectedEntry()) {
        menu.addSeparator();
        const QString sentence = entry->sentence();
        item(QStringLiteral("This row"), true, [sentence] { return sentence; });
        const qint64 seq = entry->seq;
        item(QStringLiteral("From here to the newest"), true,
             [this, seq] { return copyText({RouteLogScope::From{seq}}); });
    }
}

void RouteLogSheet::fillExportMenu(QMenu &menu)
{
    menu.clear();
    addExportItems(menu);
}

void RouteLogSheet::addExportItems(QMenu &menu)
{
    connect(menu.addAction(QStringLiteral("As Text…")), &QAction::triggered, this,
            [this] { exportAs(false); });
    connect(menu.addAction(QStringLiteral("As CSV…")), &QAction::triggered, this, [this] { exportAs(true); });
}

void RouteLogSheet::exportAs(bool csv)
{
    const RouteLog::Filter current = filter();
    const RouteLog::Scope scope = current.narrows() ? RouteLog::Scope{RouteLogScope::Shown{current}}
                                                    : RouteLog::Scope{RouteLogScope::Everything{}};
    const QDateTime now = Clock::now();
    const QString text = csv ? log_.csv(scope, device(), now) : log_.text(scope, device(), now);
    saver_->save(text, csv ? RouteLogSaver::Type::csv : RouteLogSaver::Type::text,
                 RouteLogViewText::exportName(controller_.connection().name, now));
}

void RouteLogSheet::askToClear()
{
    auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Clear the route log?"),
                                QStringLiteral("Clear the route log?"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("routeLogClear"));
    box->setInformativeText(
        QStringLiteral("Everything recorded for this router is deleted, including the blind "
                       "windows and the locks. Copy anything you still need first."));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    QPushButton *clear = box->addButton(QStringLiteral("Clear"), QMessageBox::DestructiveRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(clear, &QPushButton::clicked, this, [this] {
        log_.clear();
        selectedID_.reset();
        expandedPresses_.clear();
        collapsedWindows_.clear();
        refreshSelection();
        checkRebuild();
        refreshFrame();
    });
    box->open();
}

// --- Rows

void RouteLogSheet::fillRowMenu(QMenu &menu, int rowIndex)
{
    const RouteLogRow &row = model_->row(rowIndex);
    const auto copyRow = [this, &menu](const RouteLog::Entry &entry) {
        const QString sentence = entry.sentence();
        connect(menu.addAction(QStringLiteral("Copy This Row")), &QAction::triggered, this,
                [this, sentence] { copyToClipboard(sentence); });
    };
    const auto copyFrom = [this, &menu](qint64 seq) {
        connect(menu.addAction(QStringLiteral("Copy From Here to the Newest")), &QAction::triggered, this,
                [this, seq] { copyToClipboard(copyText({RouteLogScope::From{seq}})); });
    };
    const auto onlyOut = [this, &menu](qint64 destination) {
        connect(menu.addAction(QStringLiteral("Only OUT ") + plainNumber(destination)), &QAction::triggered,
                this, [this, destination] { setOnlyDestination(destination); });
    };
    const auto route = [&](const RouteLog::Entry &entry) {
        copyRow(entry);
        copyFrom(entry.seq);
        menu.addSeparator();
        onlyOut(entry.destination);
        if (entry.to) {
            const qint64 source = *entry.to;
            connect(menu.addAction(QStringLiteral("Only IN ") + plainNumber(source)), &QAction::triggered,
                    this, [this, source] { setOnlySource(source); });
        }
    };
    if (const auto *single = std::get_if<RouteLogRow::Single>(&row.value))
        route(single->entry);
    else if (const auto *member = std::get_if<RouteLogRow::Member>(&row.value))
        route(member->entry);
    else if (const auto *away = std::get_if<RouteLogRow::AwayMember>(&row.value))
        route(away->entry);
    else if (const auto *press = std::get_if<RouteLogPressRow>(&row.value))
        copyFrom(press->first.seq);
    else if (const auto *seam = std::get_if<RouteLogRow::Seam>(&row.value))
        copyRow(seam->entry);
    else if (const auto *lock = std::get_if<RouteLogRow::Lock>(&row.value)) {
        copyRow(lock->entry);
        onlyOut(lock->entry.destination);
    }
}

void RouteLogSheet::clickRow(const QPoint &pos)
{
    const QModelIndex index = list_->indexAt(pos);
    if (!index.isValid())
        return;
    const RouteLogRow row = model_->row(index.row());
    if (delegate_->whoRect(list_->visualRect(index), row).contains(pos)) {
        openWho(index, row);
        return;
    }
    if (const auto *press = std::get_if<RouteLogPressRow>(&row.value))
        togglePress(*press);
    else if (const auto *window = std::get_if<RouteLogWindowRow>(&row.value))
        toggleWindow(*window);
    else if (std::optional<RouteLog::Entry> entry = row.entry();
             entry && !std::holds_alternative<RouteLogRow::Day>(row.value))
        select(*entry);
}

void RouteLogSheet::openWho(const QModelIndex &index, const RouteLogRow &row)
{
    const std::optional<RouteLog::Entry> entry = row.entry();
    if (!entry)
        return;
    const QRect cell = delegate_->whoRect(list_->visualRect(index), row);
    auto *popover = new WhoPopover(*entry, this);
    popover->showAt(QRect(list_->viewport()->mapToGlobal(cell.topLeft()), cell.size()));
}

void RouteLogSheet::keyInList(QKeyEvent *event)
{
    const int count = model_->rowCount();
    if (count == 0)
        return;
    int current = list_->currentIndex().isValid() ? list_->currentIndex().row() : -1;
    const RouteLogRow *row = current >= 0 ? &model_->row(current) : nullptr;
    switch (event->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        current = std::clamp(current + (event->key() == Qt::Key_Down ? 1 : -1), 0, count - 1);
        list_->setCurrentIndex(model_->index(current));
        if (std::optional<RouteLog::Entry> entry = model_->row(current).entry()) {
            selectedID_ = entry->id;
            refreshSelection();
        }
        event->accept();
        return;
    }
    case Qt::Key_Space:
        if (row && row->entry())
            select(*row->entry());
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (row) {
            if (const auto *press = std::get_if<RouteLogPressRow>(&row->value))
                togglePress(*press);
            else if (const auto *window = std::get_if<RouteLogWindowRow>(&row->value))
                toggleWindow(*window);
        }
        event->accept();
        return;
    default:
        event->ignore();
    }
}

bool RouteLogSheet::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_->viewport() && event->type() == QEvent::Paint)
        rowContext_.exposed = static_cast<QPaintEvent *>(event)->rect();
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            clickRow(mouse->position().toPoint());
        return false;
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            keyInList(key);
            if (key->isAccepted())
                return true;
        }
    }
    if (watched == list_ && event->type() == QEvent::Resize)
        placePill();
    return QDialog::eventFilter(watched, event);
}

#include "moc_RouteLogSheet.cpp"
