#pragma once

#include "groups/MultiViewPreset.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// The saved arrangements of one switcher's multiviewer: a strip of chips, newest first, and
// "Save Current". A chip asks to recall its arrangement; its context menu deletes it.
class ATEMArrangementsCard : public QWidget {
    Q_OBJECT
public:
    explicit ATEMArrangementsCard(QWidget *parent = nullptr);

    void show(const QList<MultiViewPreset> &presets, bool canSave);
    QPushButton *saveButton() const { return save_; }
    const QList<QWidget *> &chips() const { return chips_; }

Q_SIGNALS:
    void saveRequested();
    void recallRequested(const MultiViewPreset &preset);
    void deleteRequested(const MultiViewPreset &preset);

private:
    QWidget *chip(const MultiViewPreset &preset);

    QPushButton *save_;
    QLabel *empty_;
    QScrollArea *strip_;
    QHBoxLayout *row_;
    QList<QWidget *> chips_;
    QList<MultiViewPreset> shown_;
};
