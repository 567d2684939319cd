#pragma once

#include <QWidget>

// A status capsule of the compact context strip ("Direct", "Breakaway"): a symbol and a bold
// word in the warning colour on a faint capsule of the same hue. Not interactive; one
// accessibility element with its own label.
class PhoneChip : public QWidget {
    Q_OBJECT
public:
    PhoneChip(const QString &symbol, const QString &word, const QString &accessibleLabel,
              QWidget *parent = nullptr);

    QString word() const { return word_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString symbol_;
    QString word_;
};
