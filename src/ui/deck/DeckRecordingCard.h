#pragma once

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <optional>

class ConnectionStore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class RecordNamePreviewRow;
class RecordPrefixDraft;
class RecordPrefixField;
class RouterController;
class TimeTicker;
struct DeckGroupRef;
struct DeckPanelState;

// The "Recording" card: the deck's filename prefix (edited through the panel's draft), the menu
// that names this deck or its whole rack by letters, date, number and position, the position
// field, the next file's name, and the deck's own time-stamp switch with its clock warning.
class DeckRecordingCard : public QWidget {
    Q_OBJECT
public:
    DeckRecordingCard(RouterController &controller, ConnectionStore *store, RecordPrefixDraft &draft,
                      QWidget *parent = nullptr);

    ~DeckRecordingCard() override;
    void show(const DeckPanelState &state);
    void setFieldActive(bool active);

    // The automatic name for this deck on `now`; none without a deck number.
    std::optional<QString> automaticName(const DeckPanelState &state, const QDateTime &now) const;
    QString numberThisDeckFirst() const;
    QString positionNoteAction(bool numbered, bool recording) const;
    // Applies a filled name to this deck, with the settings map as it was when the menu was built.
    void applyFill(const QString &name, const QMap<QString, QString> &config);
    void fillMenu(QMenu &menu, const DeckPanelState &state, const QDateTime &now);

    RecordPrefixField *prefixField() const { return field_; }
    QToolButton *fillButton() const { return fill_; }
    QLineEdit *positionField() const { return position_; }
    QLabel *fileSafeLine() const { return safe_; }
    QLabel *positionNote() const { return note_; }
    QLabel *rackRefusals() const { return refusals_; }
    RecordNamePreviewRow *preview() const { return preview_; }
    QCheckBox *stampSwitch() const { return stamp_; }
    QLabel *clockNote() const { return clock_; }
    QWidget *stampGroup() const { return stampGroup_; }

private:
    // The stamp of the newest clip the clock note compares with this computer's time, and whether
    // the prefix held for the deck is the one its names start with.
    struct ClockStamp {
        QString stamp;
        bool underHeldPrefix = false;
    };

    void followTextSize();
    std::optional<qint64> showClockNote(const QDateTime &now);
    std::optional<qint64> deckNumber() const;
    QString fileSafePosition() const;

    RouterController &controller_;
    ConnectionStore *store_;
    RecordPrefixDraft &draft_;
    RecordPrefixField *field_;
    QToolButton *fill_;
    QLabel *refusals_;
    QLineEdit *position_;
    QLabel *safe_;
    QLabel *note_;
    RecordNamePreviewRow *preview_;
    QWidget *stampGroup_;
    QCheckBox *stamp_;
    QLabel *stampFootnote_;
    QLabel *clock_;
    std::optional<ClockStamp> clockStamp_;
    TimeTicker *clockTicker_;
    std::unique_ptr<DeckPanelState> menuState_;
};
