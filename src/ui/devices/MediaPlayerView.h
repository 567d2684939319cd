#pragma once

#include "ui/design/KeyedRows.h"
#include "ui/devices/CapturePanel.h"
#include "ui/devices/CaptureRules.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;
class RouterController;
class StatusLamp;

// The panel of a DeckLink media player box cabled to this computer: whether it is cabled, what
// its input sees or which outputs it has, its identity and wiring, its output settings, and the
// maker's setup utility when the build names one that is installed. Every card and row stays for
// as long as it has something to show and follows the unit in place.
class MediaPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerView(RouterController &controller, QWidget *parent = nullptr);

    // The setup utility's path, when the build names one and it is an executable file.
    static QString setupUtility(const QString &configured);
    QList<StatusLamp *> lamps() const { return CapturePanel::shownLamps(lamps_); }
    QStringList unitRowTitles() const;
    QPushButton *setupButton() const { return setup_; }

private:
    void refresh();
    KeyedRows::Row unitRow(const QString &title, QWidget *parent);
    void arrange(bool withOutput);
    QWidget *setupCard();

    RouterController &controller_;
    QVBoxLayout *stack_ = nullptr;
    QWidget *lampBox_ = nullptr;
    KeyedWidgets lamps_;
    KeyedRows *rows_ = nullptr;
    QList<CaptureRules::UnitRow> unitRows_;
    QWidget *unitCard_ = nullptr;
    QWidget *outputCard_ = nullptr;
    QWidget *setupCard_ = nullptr;
    QWidget *cards_ = nullptr;
    bool showsOutputCard_ = false;
    QPushButton *setup_ = nullptr;
};
