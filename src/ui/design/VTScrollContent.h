#pragma once

#include <QWidget>

// What a resizable scroll view scrolls: its rows, as tall as they need at the width the view
// gives them. A scroll view never makes its content lower than the content's minimum height, and
// the minimum of rows whose height follows their width is width-blind: a footnote keeps the height
// of its lines at a guessed narrow width, so that no layout cuts them. Summed up, that reserves a
// blank stretch below the last row. Here the height comes from the width alone.
class VTScrollContent : public QWidget {
    Q_OBJECT
public:
    explicit VTScrollContent(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
};
