#pragma once

#include <QObject>

class QAbstractButton;

// The selected segment of a segmented control: the accent fill with white text and symbol, drawn
// at paint time so it stands out from its neighbours in either scheme. Unselected segments keep
// the style's button look.
class VTSegment : public QObject {
    Q_OBJECT
public:
    explicit VTSegment(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintSelected();
    QAbstractButton *button_;
};
void vtSegment(QAbstractButton *button);
