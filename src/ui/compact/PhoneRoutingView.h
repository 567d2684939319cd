#pragma once

#include "core/RoutingModes.h"

#include <QUuid>
#include <QWidget>

#include <optional>

class ClockTimer;
class PhoneChip;
class PhoneElidedLabel;
class PhonePortFilterField;
class PhonePortList;
class PhonePortRowModel;
class PhoneTakeDock;
class QLabel;
class QPushButton;
class QStackedLayout;
class RouterController;
class VTSegment;
class SheetPresenter;
class SymbolView;

// The routing screen of the compact layout: the context strip (panel, direct mode, breakaway,
// level), a filter for long lists, the destination rows and the take dock. Destination-led, a
// tapped destination opens the source sheet for it; source-led, the sheet chooses the source
// and every tapped destination receives it. It keeps only view state and acts through the
// controller.
class PhoneRoutingView : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 refusalMs = 6000;

    explicit PhoneRoutingView(RouterController &controller, QWidget *parent = nullptr);
    ~PhoneRoutingView() override;

    PhonePortList *list() const { return list_; }
    PhoneTakeDock *dock() const { return dock_; }
    PhonePortFilterField *filterField() const { return filterField_; }
    SheetPresenter &sheets() const { return *sheets_; }
    // The destination the open sheet is for: -1 for the source to send; none while closed.
    std::optional<int> sourcePick() const;
    std::optional<int> refusalDestination() const;

private:
    struct Refusal {
        int destination;
        QString reason;
    };

    QWidget *makeChipRow();
    QWidget *makeLevelRow();
    QWidget *makeFanOutHeader();
    QWidget *makeEmptyState();
    void controllerChanged();
    void react();
    void refresh();
    void refreshStrip();
    void refreshLevels();
    void refreshFanOut();
    void rebuildRows();
    void tap(int destination, bool locked, bool fanOut);
    void pick(std::optional<int> destination);
    void setFilterText(const QString &text);
    void pickLevel(int level);

    RouterController &controller_;
    QString filterText_;
    std::optional<Refusal> refusal_;
    int refusalSerial_ = 0;
    ClockTimer *refusalTimer_;
    SheetPresenter *sheets_;
    std::optional<int> pendingSeen_;
    RoutingDirection directionSeen_;
    std::optional<QUuid> panelSeen_;

    QWidget *chipRow_;
    QPushButton *panelChip_;
    QLabel *panelName_;
    PhoneChip *directChip_;
    PhoneChip *breakawayChip_;
    QWidget *levelRow_;
    VTSegment *levels_;
    QList<int> levelIndexes_;
    QPushButton *follow_;
    QWidget *filterBox_;
    PhonePortFilterField *filterField_;
    QWidget *divider_;
    QPushButton *fanOut_;
    QLabel *fanOutLead_;
    PhoneElidedLabel *fanOutSource_;
    QLabel *fanOutTail_;
    QLabel *fanOutAsk_;
    PhonePortRowModel *model_;
    PhonePortList *list_;
    QStackedLayout *listStack_;
    QWidget *empty_;
    SymbolView *emptySymbol_;
    QLabel *emptyMessage_;
    QLabel *emptyDetail_;
    QPushButton *emptyButton_;
    PhoneTakeDock *dock_;
};
