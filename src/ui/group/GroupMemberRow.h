#pragma once

#include "core/ConnectionStatus.h"
#include "core/RouterConnection.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "groups/fanout/MemberOutcome.h"
#include "ui/design/DesignEnv.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class DeviceGroupView;
class PulseTicker;
class QAbstractButton;
class QPainter;
class QRegion;
class QToolButton;
class RollingTimecode;
class RosterReorderDrag;
class RouterController;
class RowControlButton;
class RowMenuButton;

// One member of the group: its rack number, transport or connection mark, name and status,
// identity warning, readouts (timecode, offload seal, time left, answer) and its own controls.
// The row paints everything but the controls the operator tabs to and the rolling timecode, so a
// page of many members stays quick to build. Kept per member and updated in place; it stacks onto
// two lines when narrow or at the largest text sizes.
class GroupMemberRow : public QWidget {
    Q_OBJECT
public:
    // Everything the row paints; a refresh that leaves it equal repaints nothing.
    struct Face {
        // The appearance and text size it was painted for.
        ColorScheme scheme = ColorScheme::light;
        bool increasedContrast = false;
        double textSize = 0;
        QString ordinal;
        bool wideOrdinals = false;
        ConnectionStatus status;
        bool simulated = false;
        std::optional<HyperDeckConfig::Transport> moving;
        QString name;
        bool online = false;
        QString statusText;
        SystemColor statusInk = SystemColor::secondaryLabel;
        std::optional<QString> identity;
        bool decks = false;
        bool offlineTimecode = false;
        std::optional<QString> seal;
        QString sealSymbol;
        SystemColor sealTint = SystemColor::tertiaryLabel;
        QString sealHelp;
        QString remaining;
        std::optional<MemberOutcome::State> answer;
        QString answerDetail;
        bool operator==(const Face &) const = default;
    };

    GroupMemberRow(DeviceGroupView &view, const RouterConnection &member, QWidget *parent = nullptr);

    const QUuid &memberID() const { return member_.id; }
    // Recomputes everything the row shows; `ordinal` and `wide` come from the whole list.
    void refresh(const RouterConnection &member, std::optional<int> ordinal, bool wideOrdinals, bool first);
    void refreshAnswer(const std::optional<MemberOutcome::State> &answer, const QString &doneWord);
    void setStacked(bool stacked);
    bool isStacked() const { return stacked_; }
    // Puts the row and its controls after `previous` in the Tab order; answers the last of them.
    QWidget *chainTabOrder(QWidget *previous);

    const Face &face() const { return face_; }
    QString statusText() const { return face_.statusText; }
    // Null until the member first answers as another unit.
    QToolButton *acceptButton() const { return accept_; }
    RollingTimecode *timecode() const { return timecode_; }
    QAbstractButton *recordButton() const;
    QAbstractButton *stopButton() const;
    QAbstractButton *upButton() const;
    QAbstractButton *downButton() const;
    QToolButton *menuButton() const;
    QAbstractButton *openButton() const;
    // Null unless the member is a HyperDeck in a deck group.
    QAbstractButton *identifyButton() const;
    RosterReorderDrag *reorder() const { return drag_; }
    int repaints() const { return repaints_; }
    // Where the row draws the recording time left and the offload seal.
    QRect remainingPlace() const { return places_.remaining; }
    QRect sealPlace() const { return places_.seal; }
    // The transport mark's own accessibility element; null until the member first moves.
    QWidget *transportMark() const { return transportMark_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Where the painted parts and the controls go at the row's size.
    struct Places {
        QRect ordinal, mark, name, demo, status, identity, offlineTimecode, seal, remaining, answer;
    };

    void build();
    void buildIdentityLine();
    // False when the face was already shown.
    bool setFace(Face face);
    Face faceNow(RouterController &controller, std::optional<int> ordinal, bool wideOrdinals) const;
    // Each answers whether a control came or went.
    bool refreshControls(RouterController &controller, bool online,
                         const std::optional<HyperDeckConfig::Transport> &transport);
    bool refreshReorder();
    void ensureTimecode(RouterController &controller);
    void ensureIdentify(RouterController &controller);
    void describe();
    // Measures the row again, places its parts and repaints it.
    void relayout();
    bool movesParts(const Face &before) const;
    QRegion changedParts(const Face &before) const;
    void place();
    int contentHeight() const;
    QList<QWidget *> shownControls() const;
    void paintMark(QPainter &painter, const DesignEnv &env) const;
    void paintIdentity(QPainter &painter) const;
    void paintReadouts(QPainter &painter, const QRect &dirty) const;
    std::optional<QString> tipAt(const QPoint &point) const;
    void ensureMenu();
    void fillMenu();

    DeviceGroupView &view_;
    RouterConnection member_;
    Face face_;
    PulseTicker *pulse_;
    void placeTransportMark();
    Places places_;
    QWidget *transportMark_ = nullptr;
    bool stacked_ = false;
    bool controlsBelow_ = false;
    bool first_ = true;
    int repaints_ = 0;
    int wanted_ = 0;
    // The rolling timecode's size, measured once per text size.
    QSize timecodeSize_;
    double timecodeSizeFor_ = -1;
    QToolButton *accept_ = nullptr;
    RollingTimecode *timecode_ = nullptr;
    // The controller the timecode reads; an edited member gets a new one, which it must follow.
    QPointer<RouterController> timecodeSource_;
    RowControlButton *identify_ = nullptr;
    RowControlButton *record_ = nullptr;
    RowControlButton *stop_ = nullptr;
    QWidget *handle_;
    RowControlButton *up_;
    RowControlButton *down_;
    RowMenuButton *menu_;
    RowControlButton *open_;
    RosterReorderDrag *drag_;
};
