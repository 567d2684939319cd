#pragma once

#include <QLabel>

// One line of plain text that keeps its full text and shows as much as its width holds, cut at
// the side it is told to. Only a cut text becomes the tooltip: a whole one shows the tooltip of
// its own (none unless given), so the operator is never shown the same words twice.
class VTElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit VTElidedLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget *parent = nullptr);

    void setFullText(const QString &text);
    const QString &fullText() const { return full_; }
    // The tooltip shown while the text is whole.
    void setWholeToolTip(const QString &tip);
    bool isCut() const { return cut_; }

    // As wide as the whole text; it may be squeezed down to a few characters.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refit();
    QString elided(double room) const;
    QString qtCut(double room) const;
    QString wholePairs(const QString &cut) const;
    static QString drawable(const QString &text);
    static bool cutsLocally(const QString &text);
    double fullAdvance() const;
    int textWidth() const;
    int horizontalRoom() const;

    Qt::TextElideMode mode_;
    QString full_;
    QString drawn_; // the full text as it is measured and drawn
    QString wholeTip_;
    bool cutsLocally_ = true;
    bool cut_ = false;
    // The whole text's advance in the label's font, measured once for each text and font: a
    // layout asks for it on every pass.
    mutable double fullAdvance_ = -1;
};
