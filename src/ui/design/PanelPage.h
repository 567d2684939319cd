#pragma once

#include <QWidget>

class EnvWatcher;
class QScrollArea;

// The width-limited, centred column of a panel: `top` and `bottom` free, at most 1494 wide with
// 16 on each side, centred in whatever width it is given.
class VTPanelColumn : public QWidget {
    Q_OBJECT
public:
    VTPanelColumn(QWidget *content, double top, double bottom, QWidget *parent = nullptr);

    static constexpr int maximumColumnWidth = 1494;
    static constexpr int sidePadding = 16;
    // Where the content goes in a page of this size.
    QRect contentRect(const QSize &page) const;
    int bottom() const { return bottom_; }
    void setBottom(double bottom);
    // Filling a page: the column asks for the least height at which its cards show whole (a
    // long list keeps a few rows), and takes whatever more the page has. Otherwise it asks for its
    // content's natural height.
    void setFillsPage(bool fills);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int columnWidth(int pageWidth) const;
    int contentHeight(int width) const;

    QWidget *content_;
    int top_;
    int bottom_;
    bool fillsPage_ = false;
};

// A device panel's page. Wide layout: the column gets the page's height, and the page scrolls as a
// whole only when the cards cannot all show whole in it. Compact layout: the column is as tall as
// its content and the page scrolls as a whole.
class PanelPage : public QWidget {
    Q_OBJECT
public:
    // `bottomClearance` is the room kept free at the bottom until the panel host publishes its
    // own, which the page then follows.
    PanelPage(double bottomClearance, QWidget *content, QWidget *parent = nullptr);

    VTPanelColumn *column() const { return column_; }
    QScrollArea *scrollArea() const { return scroll_; }

    // Never narrower than the column's content: the page scrolls up and down, not sideways.
    QSize minimumSizeHint() const override;

private:
    VTPanelColumn *column_;
    QScrollArea *scroll_;
    EnvWatcher *phone_;
    EnvWatcher *clearance_;
};
