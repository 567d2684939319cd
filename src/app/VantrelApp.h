#pragma once

#include "app/ShellHooks.h"
#include "app/Updater.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class AboutWindow;
class ConnectionStore;
class ForegroundUpdateCheck;
class MainWindow;
class QuitPath;
class SettingsWindow;
class TextEditTracker;

struct AppActions;

// The application: starts the application-wide services in their fixed order, owns the device
// registry every window shares, and opens the main windows, the one About window and the one
// settings window. Quitting goes through its one quit path.
class VantrelApp : public QObject {
    Q_OBJECT
public:
    // `storeFolder` empty: the application's store folder. `updater` none: the feed updater.
    explicit VantrelApp(const QString &storeFolder = {}, std::unique_ptr<Updater> updater = nullptr,
                        ShellHooks hooks = {}, QObject *parent = nullptr);
    ~VantrelApp() override;

    ConnectionStore &store();
    Updater &updater() const { return *updater_; }
    QuitPath &quitPath() const { return *quit_; }

    MainWindow *newWindow();
    const QList<QPointer<MainWindow>> &windows() const { return windows_; }
    // `opener`: the window the request came from, which a window not yet open is centred over.
    AboutWindow *showAbout(QWidget *opener = nullptr);
    SettingsWindow *showSettings(QWidget *opener = nullptr);
    void requestQuit(QWidget *window = nullptr);

private:
    QWidget *frontWindow() const;
    AppActions actions();
    void firstShown();
    void windowClosed(MainWindow *window);
    void importConfiguration(QWidget *window);

    QString storeFolder_;
    ShellHooks hooks_;
    std::unique_ptr<ConnectionStore> store_;
    std::unique_ptr<Updater> updater_;
    ForegroundUpdateCheck *foreground_ = nullptr;
    QuitPath *quit_ = nullptr;
    TextEditTracker *typing_ = nullptr;
    QList<QPointer<MainWindow>> windows_;
    QPointer<AboutWindow> about_;
    QPointer<SettingsWindow> settings_;
    bool attached_ = false;
};
