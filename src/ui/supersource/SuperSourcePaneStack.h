#pragma once

#include <QStackedWidget>

// The pane card's pages, as large as the page shown: a stack as tall as its tallest page would
// make the card scroll short pages (and the library beside its own scrolling grid).
class SuperSourcePaneStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit SuperSourcePaneStack(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;
};
