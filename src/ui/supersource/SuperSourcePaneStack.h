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
    // Measured by the page shown alone, at the stack's width: a layout asks a widget's own layout
    // for its height at a width, and the stack's answers with its tallest page.
    bool hasHeightForWidth() const override { return false; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int pageHeight(const QWidget &page, int fallback) const;
};
