#pragma once

#include <QList>
#include <QWidget>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QToolButton;
class SuperSourceBoxEditor;
class SuperSourceWorkspace;

// The Box pane: the box picker (a click picks the edited box, Shift- or Ctrl-click changes the
// arrange selection), the arrange row (selection toggles, Clear, align and distribute, written
// to the switcher as position writes) and the editor of the picked box.
class SuperSourceBoxPane : public QWidget {
    Q_OBJECT
public:
    explicit SuperSourceBoxPane(SuperSourceWorkspace &workspace, QWidget *parent = nullptr);

    void refresh();

    QList<QAbstractButton *> pickerItems() const { return pickerItems_; }
    QList<QAbstractButton *> arrangeToggles() const { return toggles_; }
    QToolButton *clearButton() const { return clear_; }
    QList<QToolButton *> alignButtons() const { return align_; }
    QToolButton *distributeButton(bool horizontally) const { return horizontally ? across_ : down_; }
    QWidget *arrangeRow() const { return arrangeRow_; }
    SuperSourceBoxEditor *editor() const { return editor_; }

private:
    QWidget *makeArrangeRow();
    void fitBoxes(int count);

    SuperSourceWorkspace &workspace_;
    QHBoxLayout *picker_;
    QList<QAbstractButton *> pickerItems_;
    QWidget *arrangeRow_ = nullptr;
    QHBoxLayout *toggleRow_ = nullptr;
    QList<QAbstractButton *> toggles_;
    QToolButton *clear_ = nullptr;
    QList<QToolButton *> align_;
    QToolButton *across_ = nullptr;
    QToolButton *down_ = nullptr;
    SuperSourceBoxEditor *editor_;
};
