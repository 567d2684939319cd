#pragma once

#include "drivers/switcher/supersource/SuperSourceLayout.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QStackedWidget;
class SuperSourceEmptyState;
class SuperSourceTileGrid;
class SuperSourceWorkspace;

// The show view: every saved layout (or one set's) as a large tile that fires on the press, the
// one fired last marked "LAST". The set filter is the stored "ssrc.live.group"; the mark starts
// afresh with each live view.
class SuperSourceLiveMode : public QWidget {
    Q_OBJECT
public:
    explicit SuperSourceLiveMode(SuperSourceWorkspace &workspace, QWidget *parent = nullptr);

    void refresh();
    // A live view that opens anew starts without a mark.
    void clearMark() { fired_.reset(); }
    // The saved layouts the filter keeps, by sortIndex, equal ones in store order.
    QList<SuperSourceLayout> visibleLayouts() const;
    const std::optional<QUuid> &fired() const { return fired_; }
    SuperSourceTileGrid *grid() const { return grid_; }
    QWidget *header() const { return header_; }
    QComboBox *setPicker() const { return sets_; }
    QLabel *notConnected() const { return notConnected_; }
    SuperSourceEmptyState *empty() const { return empty_; }

private:
    void rebuild(const QList<SuperSourceLayout> &layouts);

    SuperSourceWorkspace &workspace_;
    QWidget *header_;
    QFrame *divider_;
    QComboBox *sets_;
    QLabel *notConnected_;
    QStackedWidget *body_;
    SuperSourceEmptyState *empty_;
    SuperSourceTileGrid *grid_;
    std::optional<QUuid> fired_;
};
