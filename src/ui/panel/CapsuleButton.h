#pragma once

#include <QToolButton>

// A header button in the floating-chrome look: title and symbol on the translucent material in
// a capsule with a hairline inside its edge, padded `horizontal` left and right and 9 above and
// below. The whole capsule takes the click.
class CapsuleButton : public QToolButton {
    Q_OBJECT
public:
    CapsuleButton(const QString &title, const QString &symbol, int horizontal, QWidget *parent = nullptr);

    void setSymbol(const QString &symbol);
    QString symbol() const { return symbol_; }
    // Compact, the button shows its symbol and `compactText` only (none by default), padded 10;
    // its title stays its tooltip's and screen reader's business.
    void setCompact(bool compact);
    bool isCompact() const { return compact_; }
    void setCompactText(const QString &text);
    QSize sizeHint(bool compact) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;

private:
    QString shownText() const;
    int padding() const;

    QString symbol_;
    int horizontal_;
    bool compact_ = false;
    QString compactText_;
};
