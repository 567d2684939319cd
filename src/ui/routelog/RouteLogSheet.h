#pragma once

#include "routelog/RouteLog.h"
#include "ui/routelog/RouteLogDelegate.h"

#include <QDialog>
#include <QSet>
#include <QUuid>

#include <optional>

class DetailStrip;
class QLabel;
class QListView;
class QMenu;
class QPushButton;
class QShortcut;
class QStackedWidget;
class QToolButton;
class RouteLogColumnHeader;
class RouteLogFinderBar;
class RouteLogModel;
class RouteLogSaver;
class RouterController;
class VTWrapLayout;

// One router's route log as a window-modal sheet: every route, lock and connection event, who made
// it and how that is known, to read, search, filter, fold, select, copy and export. The list shows
// a timeline the sheet rebuilds only when its rebuild key changes, and holds still while the
// operator has scrolled away from the newest rows.
class RouteLogSheet : public QDialog {
    Q_OBJECT
public:
    // What a rebuild of the timeline depends on; the log's generation is left out (−1) while the
    // list is scrolled away.
    struct RebuildKey {
        qint64 generation = 0;
        RouteLog::Filter filter;
        QSet<QUuid> expanded;
        QSet<QUuid> collapsed;
        bool operator==(const RebuildKey &) const = default;
    };

    explicit RouteLogSheet(RouterController &controller, QWidget *parent = nullptr);
    ~RouteLogSheet() override;

    // --- The sheet's state, as the pieces read and write it.
    RouteLog::Filter filter() const;
    RouteLog::Device device() const;
    int padWidth() const;
    std::optional<RouteLog::Entry> selectedEntry() const;
    qint64 recentCount() const;
    RebuildKey rebuildKey() const;
    const RouteLog::Timeline &timeline() const { return timeline_; }
    bool scrolledAway() const { return scrolledAway_; }
    qint64 frozenInserted() const { return frozenInserted_; }
    const std::optional<QUuid> &selectedID() const { return selectedID_; }
    double contentWidth() const { return width_; }
    qint64 rebuilds() const { return rebuilds_; }

    void setSearch(const QString &search);
    void setOrigin(const std::optional<RouteLogOrigin> &origin);
    void setOnlyDestination(const std::optional<qint64> &destination);
    void setOnlySource(const std::optional<qint64> &source);
    void clearFilters();
    void select(const RouteLog::Entry &entry);
    void togglePress(const RouteLogPressRow &press);
    void toggleWindow(const RouteLogWindowRow &window);
    // The pause pill's action: back to the newest rows, and the pause ends.
    void jumpToTop();
    void askToClear();
    // "As Text…" and "As CSV…".
    void exportAs(bool csv);
    // The copy items' texts.
    QString copyText(const RouteLog::Scope &scope) const;

    // --- Parts, for the tests.
    QListView *list() const { return list_; }
    RouteLogModel *model() const { return model_; }
    RouteLogFinderBar *finderBar() const { return finder_; }
    DetailStrip *detailStrip() const { return detail_; }
    QToolButton *pausePill() const { return pill_; }
    RouteLogSaver *saver() const { return saver_; }
    QWidget *chipsRow() const { return chips_; }
    QWidget *suppressionLine() const { return suppression_; }
    QStackedWidget *body() const { return body_; }
    RouteLogColumnHeader *columnHeader() const { return columns_; }
    // The wide layout's Copy and Export… menus, or the narrow layout's one menu.
    QToolButton *copyButton() const { return copy_; }
    QToolButton *exportButton() const { return export_; }
    QToolButton *moreButton() const { return more_; }
    QPushButton *clearButton() const { return clear_; }
    QShortcut *copyShortcut() const { return copyRow_; }
    // Fills a menu as the title row's menus do when they open.
    void fillCopyMenu(QMenu &menu);
    void fillExportMenu(QMenu &menu);
    void fillRowMenu(QMenu &menu, int row);
    void addExportItems(QMenu &menu);
    // Acts as a click on a row of the list at `pos` (viewport coordinates).
    void clickRow(const QPoint &pos);
    QString coverageText() const;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildHeader();
    QWidget *buildBody();
    QWidget *buildEmptyState(QLabel *&symbol, QLabel *&headline, QLabel *&text);
    void checkRebuild();
    void rebuild();
    void filterChanged();
    void logChanged();
    void refreshFrame();
    void refreshChips();
    void refreshSelection();
    void applyWidth();
    void placePill();
    void setScrolledAway(bool away);
    void scrollToTarget(const QString &rowId);
    void copyToClipboard(const QString &text) const;
    void copySelectedRow();
    void openWho(const QModelIndex &index, const RouteLogRow &row);
    void keyInList(QKeyEvent *event);

    RouterController &controller_;
    RouteLog &log_;
    // State, reset with every presentation.
    std::optional<RouteLogOrigin> origin_;
    QString search_;
    std::optional<qint64> onlyDestination_;
    std::optional<qint64> onlySource_;
    bool searchFocused_ = false;
    RouteLog::Timeline timeline_;
    QSet<QUuid> expandedPresses_;
    QSet<QUuid> collapsedWindows_;
    std::optional<QUuid> selectedID_;
    double width_ = 760;
    bool scrolledAway_ = false;
    qint64 frozenInserted_ = 0;
    std::optional<RebuildKey> lastKey_;
    qint64 rebuilds_ = 0;

    RouteLogRowContext rowContext_;
    RouteLogModel *model_;
    RouteLogSaver *saver_;
    QLabel *subtitle_ = nullptr;
    QLabel *address_ = nullptr;
    QToolButton *copy_ = nullptr;
    QToolButton *export_ = nullptr;
    QToolButton *more_ = nullptr;
    QPushButton *clear_ = nullptr;
    QLabel *coverage_ = nullptr;
    RouteLogFinderBar *finder_ = nullptr;
    QWidget *chips_ = nullptr;
    VTWrapLayout *chipsLayout_ = nullptr;
    QWidget *suppression_ = nullptr;
    QLabel *suppressionText_ = nullptr;
    QStackedWidget *body_ = nullptr;
    QLabel *emptySymbol_ = nullptr;
    QLabel *emptyHeadline_ = nullptr;
    QLabel *emptyText_ = nullptr;
    QLabel *nothingMatches_ = nullptr;
    RouteLogColumnHeader *columns_ = nullptr;
    QListView *list_ = nullptr;
    RouteLogDelegate *delegate_ = nullptr;
    DetailStrip *detail_ = nullptr;
    QWidget *detailFrame_ = nullptr;
    QToolButton *pill_ = nullptr;
    QLabel *footer_ = nullptr;
    QShortcut *copyRow_ = nullptr;
    QMetaObject::Connection focusWatch_;
};
