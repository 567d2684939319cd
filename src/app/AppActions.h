#pragma once

#include <functional>

class QWidget;

// What a main window's menus ask of the application; an empty action leaves its item out. A
// window handed over is the one that asked: a sheet or window it opens is placed over it.
struct AppActions {
    std::function<void()> newWindow;
    std::function<void(QWidget *window)> quit;
    std::function<void(QWidget *window)> showSettings;
    std::function<void(QWidget *window)> showAbout;
    std::function<void()> checkForUpdates;
    std::function<bool()> canCheckForUpdates;
    std::function<void()> exportConfiguration;
    std::function<void(QWidget *window)> importConfiguration;
};
