#pragma once

#include <QColor>
#include <QWidget>

// A deck's state as one tinted capsule: a symbol and a one-word state in the same ink. Screen
// readers hear it as a single element; the deck row gives it its name and tooltip.
class OffloadDeckChip : public QWidget {
    Q_OBJECT

public:
    explicit OffloadDeckChip(QWidget *parent = nullptr);

    // Repaints only when the symbol, word or ink changed.
    void setFace(const QString &symbol, const QString &word, const QColor &ink);
    const QString &symbol() const { return symbol_; }
    const QString &word() const { return word_; }
    const QColor &ink() const { return ink_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString symbol_;
    QString word_;
    QColor ink_;
};
