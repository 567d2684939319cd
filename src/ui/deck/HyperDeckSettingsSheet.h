#pragma once

#include "ui/deck/DeckSettingsRules.h"
#include "ui/design/TurnCoalescer.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

#include <array>
#include <functional>

class KeyedRows;
class QFormLayout;
class QMessageBox;
class QPushButton;
class QComboBox;
class QVBoxLayout;
class RecordPrefixDraft;
class RecordPrefixField;
class RouterController;

// The settings form of one HyperDeck: what it reports about itself, its storage, the video,
// timecode, audio, recording and reference settings, and identify and reboot. Every control reads
// the settings map afresh and writes one setting through the controller; the file format and the
// reboot are written only after their alerts. The record-prefix draft is committed however the
// sheet closes.
class HyperDeckSettingsSheet : public QDialog {
    Q_OBJECT
public:
    HyperDeckSettingsSheet(RouterController &controller, QWidget *parent = nullptr);
    ~HyperDeckSettingsSheet() override;

    // Reads the controller again now (tests and benchmarks); otherwise once per turn after a change.
    void refresh();
    // How many times a section was made, the first time included.
    int builds() const { return builds_; }
    bool isRecording() const;

    // The controls a test reaches by their labels.
    QWidget *control(const QString &section, const QString &label) const;
    QComboBox *fileFormatPicker() const { return fileFormat_; }
    QPushButton *rebootButton() const { return reboot_; }
    QPushButton *identifyButton() const { return identify_; }
    QPushButton *doneButton() const { return done_; }
    QList<QPushButton *> storageButtons() const;
    QMessageBox *alert() const;
    RecordPrefixField *prefixField() const { return prefixField_; }
    QStringList sectionTitles() const;
    void askReboot();

protected:
    void done(int result) override;
    void hideEvent(QHideEvent *event) override;

private:
    void scheduleRefresh();
    void rebuild();
    QFormLayout *section(const QString &title, const QString &footer = {});
    void addDeckSection();
    void addStorageSection();
    void addInputs();
    void addReference();
    void remakePart(std::size_t part, void (HyperDeckSettingsSheet::*build)());
    void fillFormatPicker();
    void askFileFormat(const QString &format);
    void addRecordingSection();
    void addMaintenance();
    void addPicker(QFormLayout *form, const QString &label, const QString &key, const QStringList &choices);
    void addToggle(QFormLayout *form, const QString &label, const QString &key,
                   bool lockedWhileRecording = false);
    void addValue(QFormLayout *form, const QString &label, const QString &key, bool monospaced = false);
    QString value(const QString &key) const;
    void write(const QString &key, const QString &value);
    void showAlert(QMessageBox *alert);

    RouterController &controller_;
    RecordPrefixDraft *draft_;
    RecordPrefixField *prefixField_;
    QPointer<RouterController> alive_;
    QMap<QString, QString> shown_;
    bool built_ = false;
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
    bool committed_ = false;
    int builds_ = 0;
    QVBoxLayout *holder_ = nullptr;
    QWidget *content_ = nullptr;
    QVBoxLayout *sections_ = nullptr;
    QMap<QString, QPointer<QFormLayout>> forms_;
    // Each part of the form: the settings it last read and the sections it made from them.
    QMap<int, QMap<QString, QString>> partReads_;
    std::array<QList<QPointer<QWidget>>, 6> partBoxes_;
    // What brings each part's controls up to date with the settings without making them again.
    std::array<QList<std::function<void()>>, 6> partUpdates_;
    QList<QPointer<QWidget>> builtBoxes_;
    QList<std::function<void()>> builtUpdates_;
    int insertAt_ = 0;
    bool foldOpen_ = false;
    QComboBox *fileFormat_ = nullptr;
    QPushButton *reboot_ = nullptr;
    QPushButton *identify_ = nullptr;
    QPushButton *done_ = nullptr;
    // The storage section's controls, while it shows.
    QPointer<QPushButton> storageStop_;
    QPointer<KeyedRows> storageDrives_;
    QPointer<QPushButton> storageRescan_;
    QPointer<QMessageBox> alert_;
};
