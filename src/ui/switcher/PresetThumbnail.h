#pragma once

#include <QWidget>

// A 44 × 26 sketch of a saved wall: two large blocks over rows of four small ones, or one to two
// full-height columns for a wall of fewer than three windows.
class PresetThumbnail : public QWidget {
    Q_OBJECT
public:
    explicit PresetThumbnail(int windowCount, QWidget *parent = nullptr);
    void setWindowCount(int windowCount);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int windowCount_;
};
