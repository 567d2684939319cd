#pragma once

#include "ui/devices/CapturePanel.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QFrame;
class SettingRow;
class QLabel;
class QVBoxLayout;
class RouterController;
class StatusLamp;
class VTSegment;

// The panel of a DeckLink card in this computer: whether it is open and what its input or
// outputs do, the input picker, its model and outputs, and its output settings. Every card and
// control stays for the panel's life and follows the driver in place.
class CaptureCardView : public QWidget {
    Q_OBJECT
public:
    explicit CaptureCardView(RouterController &controller, QWidget *parent = nullptr);

    QList<StatusLamp *> lamps() const { return CapturePanel::shownLamps(lamps_); }
    QList<QAbstractButton *> inputSegments() const;
    QLabel *modelLabel() const { return model_; }
    bool showsOutputCard() const { return showsOutputCard_; }

private:
    void arrange(bool withOutput);
    void refresh();
    QWidget *inputCard();
    QWidget *deviceCard();

    RouterController &controller_;
    QVBoxLayout *stack_ = nullptr;
    QWidget *lampBox_ = nullptr;
    KeyedWidgets lamps_;
    QWidget *inputCard_ = nullptr;
    QWidget *deviceCard_ = nullptr;
    QWidget *outputCard_ = nullptr;
    QWidget *cards_ = nullptr;
    bool showsOutputCard_ = false;
    QLabel *singleInput_ = nullptr;
    SettingRow *singleInputRow_ = nullptr;
    VTSegment *segments_ = nullptr;
    QLabel *model_ = nullptr;
    QFrame *outputsDivider_ = nullptr;
    QLabel *outputs_ = nullptr;
    SettingRow *outputsRow_ = nullptr;
};
