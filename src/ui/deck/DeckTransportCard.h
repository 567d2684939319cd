#pragma once

#include "ui/deck/DeckLamps.h"

#include <QWidget>

#include <functional>

class DeckButton;
class QCheckBox;
class QLabel;
class RollingTimecode;
class RouterController;
class StatusLamp;
class VTElidedLabel;
struct DeckPanelState;

// The top card of the deck panel: running timecode and state line, status lamps, the seven
// transport buttons with Record's naming menu, the play options and the remote warning. Each
// control writes one device setting and waits for the deck's next report to light up.
class DeckTransportCard : public QWidget {
    Q_OBJECT
public:
    DeckTransportCard(RouterController &controller, bool kiPro, QWidget *parent = nullptr);

    void show(const DeckPanelState &state);
    // Opens the "Name this take" alert.
    std::function<void()> onRecordWithName;

    VTElidedLabel *clipName() const { return clip_; }
    RollingTimecode *timecode() const { return timecode_; }
    QLabel *stateWord() const { return word_; }
    DeckButton *button(const QString &title) const;
    QCheckBox *loopSwitch() const { return loop_; }
    QCheckBox *singleSwitch() const { return single_; }
    QWidget *remoteWarning() const { return remote_; }
    StatusLamp *lamp(int index) const { return lamps_.value(index); }
    static QString stateWordFor(const DeckPanelState &state);

private:
    QWidget *buildButtons();
    void press(int index);
    void switchOption(const QString &key, bool on);
    void showRecordMenu(const QPoint &at);
    void showWord(const QString &word);
    void relight();

    RouterController &controller_;
    bool kiPro_;
    RollingTimecode *timecode_;
    QLabel *word_ = nullptr;
    QLabel *formatSep_ = nullptr;
    QLabel *format_ = nullptr;
    QLabel *clipSep_ = nullptr;
    VTElidedLabel *clip_ = nullptr;
    QList<StatusLamp *> lamps_;
    QList<DeckLamps::Lamp> shownLamps_;
    QList<DeckButton *> buttons_;
    QCheckBox *loop_ = nullptr;
    QCheckBox *single_ = nullptr;
    QWidget *remote_ = nullptr;
    bool playing_ = false;
    bool recording_ = false;
};
