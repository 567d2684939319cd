#pragma once

#include "ui/design/SystemColor.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

// One source bus of the switcher panel, painted as a whole: a header line, then a button per
// source in adaptive columns at least 92 wide. A change of selection repaints only the two
// buttons and the header it touches. Each button is its own accessible child.
class ATEMBus : public QWidget {
    Q_OBJECT
public:
    struct Source {
        int index = 0;
        QString label;
        bool operator==(const Source &) const = default;
    };

    ATEMBus(const QString &title, SystemColor tint, int destination, QWidget *parent = nullptr);

    // Takes what the panel read; repaints only what differs from what was painted.
    void show(const QList<Source> &sources, std::optional<int> selected, bool enabled);

    const QList<Source> &sources() const { return sources_; }
    std::optional<int> selected() const { return selected_; }
    int destination() const { return destination_; }
    // Where the button of the source at that position sits.
    QRect buttonRect(qsizetype position) const;
    qsizetype positionAt(QPoint point) const;
    QString toolTipFor(qsizetype position) const;
    qsizetype selectedPosition() const;
    void press(qsizetype position);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void sourcePressed(int source, int destination);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int columns(int width) const;
    int buttonHeight() const;
    int headerHeight() const;
    QRect headerRect() const;
    struct Fonts;
    void paintButton(QPainter &painter, qsizetype position, const Fonts &fonts) const;

    QString title_;
    SystemColor tint_;
    int destination_;
    QList<Source> sources_;
    std::optional<int> selected_;
    qsizetype pressed_ = -1;
    qsizetype cursor_ = 0;
    // Measured once: the fonts are fixed sizes.
    int buttonHeight_ = 0;
    int headerHeight_ = 0;
};
