#pragma once

#include <QListView>

#include <optional>

class PortListModel;
class RouterController;

// The rows of one list pane from the keyboard: the arrows (and Home, End, the page keys) move the
// keyboard's row, Space or Return does what a click on it does, Escape drops what is staged. While
// a route is staged for Take, Return belongs to the control bar's Take, whose window shortcut is
// heard before the list. The keyboard's row is ringed only while the keyboard drives the list, so
// a click leaves no ring behind; it stays on its port when the rows are rebuilt.
class PortListView : public QListView {
    Q_OBJECT
public:
    PortListView(RouterController &controller, PortListModel &model, QWidget *parent = nullptr);

    // Whether the keyboard's row is shown (the list has focus that the mouse did not give it).
    bool showsKeyboardRow() const { return keyboardRow_ && hasFocus(); }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void showKeyboardRow(bool shown);
    void rememberPort();
    void returnToPort();

    RouterController &controller_;
    PortListModel &model_;
    bool keyboardRow_ = false;
    std::optional<int> heldPort_;
};
