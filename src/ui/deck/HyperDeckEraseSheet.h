#pragma once

#include "ui/deck/DriveCapacity.h"
#include "ui/design/TurnCoalescer.h"

#include <QDialog>
#include <QMap>

#include <functional>
#include <optional>

class VTSegment;
class DriveCapacityBar;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RouterController;

// The erase of the medium in one slot of one HyperDeck: what the deck reports about the slot, the
// filesystem and an optional volume name, and an explicit acknowledgement before Erase Disk works.
// It sends nothing itself: it hands the choice to `erase` and closes.
class HyperDeckEraseSheet : public QDialog {
    Q_OBJECT
public:
    using Erase = std::function<void(const QString &filesystem, const QString &name)>;

    struct Facts {
        std::optional<QString> statusWord;
        QString volumeName; // trimmed of spaces and tabs; empty when none is reported
        std::optional<DriveCapacity> capacity;
        bool recording = false;
        bool connected = false;
        bool operator==(const Facts &) const = default;
    };

    HyperDeckEraseSheet(RouterController &controller, int slot, Erase erase, QWidget *parent = nullptr);

    static Facts read(const QMap<QString, QString> &settings, int slot, bool connected);
    static QString stateWord(const std::optional<QString> &statusWord);
    static std::optional<QString> blockedReason(const Facts &facts);
    static QString warning(const Facts &facts, int slot, const QString &filesystem);
    // What the volume-name field keeps of an edit: no "/" or ":", and none of the control
    // characters or line and paragraph separators a paste could carry into the format command.
    static QString cleanName(const QString &text);
    static int heightFor(double windowHeight);

    // Reads the controller again now (tests and benchmarks); otherwise once per turn after a change.
    void refresh();

    bool acknowledged() const { return acknowledged_; }
    QCheckBox *acknowledgement() const { return acknowledge_; }
    QLabel *warningLabel() const { return warning_; }
    QLabel *stateLabel() const { return state_; }
    QLabel *volumeLabel() const { return volume_; }
    QLabel *blockedLabel() const { return blocked_; }
    QWidget *capacityRow() const { return capacityRow_; }
    QLineEdit *nameField() const { return name_; }
    VTSegment *filesystemPicker() const { return filesystem_; }
    QPushButton *eraseButton() const { return erase_; }
    QPushButton *cancelButton() const { return cancel_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void scheduleRefresh();
    void showFacts();
    void showStrip();

    RouterController &controller_;
    int slot_;
    Erase eraseAction_;
    QString filesystemWord_ = QStringLiteral("exFAT");
    bool acknowledged_ = false;
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
    std::optional<std::pair<std::optional<QString>, QString>> medium_; // status word and volume name seen
    Facts facts_;

    QLabel *volume_ = nullptr;
    QLabel *state_ = nullptr;
    QWidget *capacityRow_ = nullptr;
    QLabel *capacityText_ = nullptr;
    DriveCapacityBar *bar_ = nullptr;
    VTSegment *filesystem_ = nullptr;
    QLineEdit *name_ = nullptr;
    QCheckBox *acknowledge_ = nullptr;
    QLabel *warning_ = nullptr;
    QPushButton *erase_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QLabel *blocked_ = nullptr;
};
