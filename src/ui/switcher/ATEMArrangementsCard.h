#pragma once

#include "groups/MultiViewPreset.h"
#include "ui/design/KeyedWidgets.h"

#include <QList>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;

// The saved arrangements of one switcher's multiviewer: a strip of chips, newest first, and
// "Save Current". A chip asks to recall its arrangement; its context menu deletes it. A chip stays
// while its arrangement is saved.
class ATEMArrangementsCard : public QWidget {
    Q_OBJECT
public:
    explicit ATEMArrangementsCard(QWidget *parent = nullptr);

    void show(const QList<MultiViewPreset> &presets, bool canSave);
    QPushButton *saveButton() const { return save_; }
    QList<QWidget *> chips() const { return chips_.widgets(); }

Q_SIGNALS:
    void saveRequested();
    void recallRequested(const MultiViewPreset &preset);
    void deleteRequested(const MultiViewPreset &preset);

private:
    KeyedWidgets::Item chip(const QUuid &id);

    QPushButton *save_;
    QLabel *empty_;
    QScrollArea *strip_;
    QHBoxLayout *row_;
    KeyedWidgets chips_{[this](const QString &key) { return chip(QUuid(key)); }};
    QList<MultiViewPreset> shown_;
};
