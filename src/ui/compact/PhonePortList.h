#pragma once

#include <QListView>

class PhonePortRowDelegate;
class PhonePortRowModel;
class PhoneRowMotion;

// The scrolling list of a compact view: one painted PhonePortRow per model row. A click, or
// Return or Space on the current row, calls the row's action; the arrows move between rows.
class PhonePortList : public QListView {
    Q_OBJECT
public:
    PhonePortList(PhonePortRowModel *model, QWidget *parent = nullptr);

    PhonePortRowModel *rows() const { return model_; }
    PhoneRowMotion &motion() const { return *motion_; }
    // Calls the action of the row of that port, as a tap does; false for a port no longer listed.
    bool press(int port);
    // Centres the row of that port; nothing moves when it is not listed.
    void centreOn(int port);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void act(const QModelIndex &index);
    void setPressed(int row);
    void repaintKeys(const QList<int> &keys);
    // The rows on screen, first to last (an empty range when none).
    std::pair<int, int> shownRows() const;
    void followSpinners();

    PhonePortRowModel *model_;
    PhoneRowMotion *motion_;
    PhonePortRowDelegate *delegate_;
};
