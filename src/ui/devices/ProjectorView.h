#pragma once

#include <QHash>
#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RouterController;
class SettingRow;
class SheetPresenter;
class StatusLamp;

// The panel of a PJLink projector: status lamps, power with a standby confirmation, picture
// mutes and freeze, the input list and the projector's own facts. Everything is read from the
// settings map on each change and updated in place; the input and About rows are made again
// only when their list changes.
class ProjectorView : public QWidget {
    Q_OBJECT
public:
    explicit ProjectorView(RouterController &controller, QWidget *parent = nullptr);

    // Opens the standby confirmation, as the Standby button does.
    void confirmStandby();
    SheetPresenter *presenter() const { return presenter_; }
    StatusLamp *lamp(const QString &title) const;
    QPushButton *onButton() const { return on_; }
    QPushButton *standbyButton() const { return standby_; }
    QLabel *transitionNote() const { return note_; }
    QCheckBox *videoMute() const { return videoMute_; }
    QCheckBox *audioMute() const { return audioMute_; }
    QCheckBox *freeze() const { return freeze_; }
    QWidget *pictureCard() const { return picture_; }
    QWidget *inputCard() const { return input_; }
    QList<QPushButton *> inputRows() const { return inputRows_; }
    // The About card's rows as shown: title and value.
    QList<QPair<QString, QString>> aboutRows() const;
    int rowBuilds() const { return rowBuilds_; }

private:
    QWidget *buildStatus();
    QWidget *buildPower();
    QWidget *buildPicture();
    QWidget *buildInputs();
    QWidget *buildAbout();
    QWidget *card(const QString &title, const QString &symbol, QWidget *content, bool scrolls);
    void refresh();
    void showInputs();
    void showAbout();

    RouterController &controller_;
    SheetPresenter *presenter_;
    StatusLamp *powerLamp_ = nullptr;
    StatusLamp *pictureLamp_ = nullptr;
    StatusLamp *freezeLamp_ = nullptr;
    StatusLamp *healthLamp_ = nullptr;
    QPushButton *on_ = nullptr;
    QPushButton *standby_ = nullptr;
    QLabel *note_ = nullptr;
    QWidget *picture_ = nullptr;
    QWidget *input_ = nullptr;
    QCheckBox *videoMute_ = nullptr;
    QCheckBox *audioMute_ = nullptr;
    QCheckBox *freeze_ = nullptr;
    QWidget *freezeRow_ = nullptr;
    QWidget *inputList_ = nullptr;
    QVBoxLayout *inputRowsLayout_ = nullptr;
    QLabel *noInputs_ = nullptr;
    QStringList shownInputs_;
    QList<QPushButton *> inputRows_;
    struct AboutRow {
        QWidget *box = nullptr;
        QWidget *divider = nullptr;
        QLabel *value = nullptr;
    };
    QWidget *aboutList_ = nullptr;
    QHash<QString, AboutRow> aboutRows_;
    QVBoxLayout *aboutLayout_ = nullptr;
    QStringList aboutTitles_;
    QList<QLabel *> aboutValues_;
    int rowBuilds_ = 0;
};
