#pragma once

#include <QWidget>

class CameraMotion;
class QLabel;
class QToolButton;
struct CameraFacts;
struct CameraShadingCapability;

// The content of the "Exposure" card: iris, gain and shutter, each with its reported value and
// one step up or down.
class CameraExposureCard : public QWidget {
    Q_OBJECT
public:
    CameraExposureCard(CameraMotion &motion, const CameraFacts &facts, QWidget *parent = nullptr);
    void show(const CameraFacts &facts);

    struct Row {
        QString key;
        bool declared = false;
        // Whether the selected head declares the step; another head may, so it is read at each show.
        bool CameraShadingCapability::*declares = nullptr;
        QLabel *footnote = nullptr;
        QLabel *readout = nullptr;
        QToolButton *up = nullptr;
        QToolButton *down = nullptr;
    };
    const QList<Row> &rows() const { return rows_; }

private:
    QList<Row> rows_;
};
