#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QUuid>
#include <QVariantMap>

#include <optional>

class ActivityLog;
class ActivityLogModel;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class VTSegment;

// The viewer of the activity log: failures or everything, newest first, Copy All, Clear… after
// a confirmation and, while failures exist, Report…. It re-reads the log at most once per
// event-loop turn however many entries arrive in it.
class ActivityLogSheet : public QDialog {
    Q_OBJECT
public:
    explicit ActivityLogSheet(ActivityLog &log, QWidget *parent = nullptr);

    ActivityLogModel &model() const { return *model_; }
    QListView *list() const { return list_; }
    VTSegment *filter() const { return filter_; }
    QPushButton *clearButton() const { return clear_; }
    QWidget *reportButton() const { return report_; }
    QLabel *emptyHeading() const { return emptyHeading_; }
    bool showsEmptyState() const;
    int refreshCount() const { return refreshes_; }
    // Re-reads the log now (the beacon schedules it).
    void refresh();
    void copyAll() const;
    void askToClear();

private:
    void followWindowHeight();
    void scheduleRefresh();
    void updateHeader();
    void rebuildReportButton();
    QVariantMap newestFailureContext() const;
    void offerAddress(const QPoint &at);
    void showRowText(const QModelIndex &index);

    ActivityLog &log_;
    ActivityLogModel *model_;
    VTSegment *filter_;
    QPushButton *clear_;
    QWidget *report_ = nullptr;
    QLayout *titleRow_;
    QStackedWidget *body_;
    QListView *list_;
    QLabel *emptySymbol_;
    QLabel *emptyHeading_;
    QLabel *emptyText_;
    QPersistentModelIndex textRow_; // the row whose texts are selectable now
    QUuid textEntry_; // and its entry
    int refreshes_ = 0;
    bool pending_ = false;
};
