#pragma once

#include "core/ConnectionStatus.h"
#include "core/RouterConnection.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "groups/fanout/MemberOutcome.h"

#include <QAbstractButton>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <optional>

class DeviceGroupView;
class GroupAnswerMark;
class GroupRowMark;
class QHBoxLayout;
class QLabel;
class RollingTimecode;
class RosterReorderDrag;
class RouterController;

// The look of a small borderless row control: its symbol centred in a fixed frame; `backed`
// draws the quiet rounded fill of the deck controls.
struct RowControlFace {
    QString symbol;
    QSize frame;
    double symbolSize = 0;
    bool backed = false;
    QColor ink;

    void paint(QAbstractButton &button) const;
};

// A row control that answers clicks as a whole. A plain button rather than a tool button: a
// page builds hundreds of them.
class RowControlButton : public QAbstractButton {
    Q_OBJECT
public:
    RowControlButton(const QString &symbol, QSize frame, double symbolSize, bool backed,
                     QWidget *parent = nullptr);
    void setInk(const QColor &ink);
    QSize sizeHint() const override { return face_.frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RowControlFace face_;
};

// The row's "more" control: the same look, opening its menu as soon as it is pressed.
class RowMenuButton : public QToolButton {
    Q_OBJECT
public:
    RowMenuButton(const QString &symbol, QSize frame, double symbolSize, QWidget *parent = nullptr);
    void setInk(const QColor &ink);
    QSize sizeHint() const override { return face_.frame; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    RowControlFace face_;
};

// One member of the group: its rack number, transport or connection mark, name and status,
// identity warning, readouts (timecode, time left, answer) and its own controls. Kept per member
// and updated in place; it stacks onto two lines when narrow or at the largest text sizes.
class GroupMemberRow : public QWidget {
    Q_OBJECT
public:
    GroupMemberRow(DeviceGroupView &view, const RouterConnection &member, QWidget *parent = nullptr);

    const QUuid &memberID() const { return member_.id; }
    // Recomputes everything the row shows; `ordinal` and `wide` come from the whole list.
    void refresh(const RouterConnection &member, std::optional<int> ordinal, bool wideOrdinals, bool first);
    void refreshAnswer(const std::optional<MemberOutcome::State> &answer, const QString &doneWord);
    void setStacked(bool stacked);
    bool isStacked() const { return stacked_; }

    QLabel *ordinalLabel() const { return ordinal_; }
    QLabel *nameLabel() const { return name_; }
    QLabel *statusLabel() const { return status_; }
    // Null until the member first answers as another unit.
    QLabel *identityLabel() const { return identity_; }
    QToolButton *acceptButton() const { return accept_; }
    QLabel *remainingLabel() const { return remaining_; }
    RollingTimecode *timecode() const { return timecode_; }
    GroupRowMark *mark() const { return mark_; }
    GroupAnswerMark *answerMark() const { return answer_; }
    QAbstractButton *recordButton() const { return record_; }
    QAbstractButton *stopButton() const { return stop_; }
    QAbstractButton *upButton() const { return up_; }
    QAbstractButton *downButton() const { return down_; }
    QWidget *reorderHandle() const { return handle_; }
    QToolButton *menuButton() const { return menu_; }
    QAbstractButton *openButton() const { return open_; }
    QWidget *identifyButton() const { return identify_; }
    RosterReorderDrag *reorder() const { return drag_; }
    int repaints() const { return repaints_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void arrange();
    void buildIdentityLine();
    void refreshIdentity(RouterController &controller, bool online);
    void refreshReadouts(RouterController &controller, bool online,
                         const std::optional<HyperDeckConfig::Transport> &transport);
    void refreshControls(RouterController &controller, bool online,
                         const std::optional<HyperDeckConfig::Transport> &transport);
    void ensureMenu();
    void fillMenu();

    DeviceGroupView &view_;
    RouterConnection member_;
    bool stacked_ = false;
    bool first_ = true;
    int repaints_ = 0;
    QWidget *lead_;
    QWidget *identityColumn_;
    QWidget *readouts_;
    QWidget *controls_;
    QLabel *ordinal_;
    GroupRowMark *mark_;
    QLabel *name_;
    QLabel *demo_;
    QLabel *status_;
    QWidget *identityLine_ = nullptr;
    QLabel *identity_ = nullptr;
    QToolButton *accept_ = nullptr;
    RollingTimecode *timecode_ = nullptr;
    QLabel *offlineTimecode_ = nullptr;
    QLabel *remaining_;
    QWidget *seal_ = nullptr;
    GroupAnswerMark *answer_;
    QWidget *identify_ = nullptr;
    RowControlButton *record_;
    RowControlButton *stop_;
    QWidget *handle_;
    RowControlButton *up_;
    RowControlButton *down_;
    RowMenuButton *menu_;
    RowControlButton *open_;
    RosterReorderDrag *drag_;
};

// The transport symbol of a moving deck, or the connection dot.
class GroupRowMark : public QWidget {
    Q_OBJECT
public:
    explicit GroupRowMark(QWidget *parent = nullptr);
    void set(const ConnectionStatus &status, bool simulated,
             const std::optional<HyperDeckConfig::Transport> &moving, double slot);
    const std::optional<HyperDeckConfig::Transport> &moving() const { return moving_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ConnectionStatus status_;
    bool simulated_ = false;
    std::optional<HyperDeckConfig::Transport> moving_;
    double slot_ = 16;
};

// A member's answer to the last group action: the shared spinner while in flight, else the
// answer's symbol in its colour.
class GroupAnswerMark : public QWidget {
    Q_OBJECT
public:
    explicit GroupAnswerMark(QWidget *parent = nullptr);
    void set(const std::optional<MemberOutcome::State> &state, const QString &detail);
    const std::optional<MemberOutcome::State> &state() const { return state_; }
    QSize sizeHint() const override { return {16, 16}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<MemberOutcome::State> state_;
};
