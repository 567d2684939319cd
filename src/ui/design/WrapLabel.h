#pragma once

#include <QFont>
#include <QLabel>
#include <QList>
#include <QString>

// A plain-text label that wraps at spaces and draws the lines it measured. Forms hold hundreds of
// wrapped captions, and QLabel shapes the whole paragraph again for every height a layout pass
// asks of it; this one measures each word once per text and font and keeps the last breaks.
// Selectable or rich text is left to QLabel's own measuring and drawing.
class WrapLabel : public QLabel {
public:
    explicit WrapLabel(const QString &text = {}, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // The lines the text breaks into at a width of the text area.
    QStringList lines(int width) const;
    // At most this many lines are shown, the last cut with an ellipsis when more would follow;
    // 0 shows them all.
    void setMaximumLines(int count);
    // The lines as drawn at a width of the text area.
    QStringList shownLines(int width) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Word {
        QString text;
        double width = 0;
        bool startsParagraph = false;
    };
    struct Measure {
        QString text;
        QFont font;
        QList<Word> words;
        double space = 0;
        double natural = 0;
        double widest = 0;
    };

    bool plain() const;
    const Measure &measure() const;
    int textHeight(int lineCount) const;
    int horizontalMargins() const;

    int maximumLines_ = 0;
    mutable Measure measure_;
    mutable int breaksWidth_ = -1;
    mutable QStringList breaks_;
};
