#pragma once

#include <QWidget>

class CameraMotion;
class QComboBox;
class QPushButton;
class RouterController;
class SettingRow;
struct CameraFacts;

// The content of the "White Balance" card: the reported mode in a picker whose choice writes
// "camera.setWhiteBalance", and the one-push trigger while the head is in one-push mode.
class CameraWhiteBalanceCard : public QWidget {
    Q_OBJECT
public:
    CameraWhiteBalanceCard(RouterController &controller, CameraMotion &motion, const CameraFacts &facts,
                           QWidget *parent = nullptr);
    void show(const CameraFacts &facts);

    QComboBox *modePicker() const { return picker_; }
    QPushButton *onePush() const { return onePush_; }
    SettingRow *modeRow() const { return row_; }

private:
    RouterController &controller_;
    QComboBox *picker_;
    SettingRow *row_;
    QPushButton *onePush_;
};
