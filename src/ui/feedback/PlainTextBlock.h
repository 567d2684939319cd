#pragma once

#include <QTextEdit>

// Selectable plain text that wraps inside the width it is given: at spaces where it can, and
// anywhere inside a run too long for one line (an address, a token, a log line without
// spaces), so that nothing runs past the right edge. As tall as its text; it never scrolls.
class PlainTextBlock : public QTextEdit {
    Q_OBJECT
public:
    explicit PlainTextBlock(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return toPlainText(); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
