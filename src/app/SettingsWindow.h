#pragma once

#include "app/SettingsSection.h"

#include <QPointer>
#include <QWidget>

class ConnectionStore;
class QLabel;
class QListWidget;
class QScrollArea;
class QVBoxLayout;
class ScreenTracker;
class Updater;

// The settings window: a list of sections and the pane of the selected one under its title. The
// selection is kept in "settingsSection"; a stored text that names no section shows General and
// stays as stored until a row is picked. A pane lives only while its section is shown. Sections
// whose pane is not available in this build are left out of the list.
class SettingsWindow : public QWidget {
    Q_OBJECT
public:
    SettingsWindow(ConnectionStore &store, Updater *updater, QWidget *parent = nullptr);

    QList<SettingsSection> sections() const { return sections_; }
    SettingsSection selected() const;
    void select(SettingsSection section);
    QString heading() const;
    QWidget *pane() const { return pane_; }
    QListWidget *sidebar() const { return sidebar_; }

private:
    void showSelected();
    QWidget *makePane(SettingsSection section);

    ConnectionStore &store_;
    Updater *updater_;
    QList<SettingsSection> sections_;
    QListWidget *sidebar_;
    QLabel *heading_;
    QVBoxLayout *detail_;
    QScrollArea *scroll_;
    QPointer<QWidget> pane_;
    ScreenTracker *screen_;
};
