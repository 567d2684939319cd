#pragma once

#include <functional>

class QWidget;

// What a main window's menus ask of the application; an empty action leaves its item out.
struct AppActions {
    std::function<void()> newWindow;
    std::function<void(QWidget *window)> quit;
    std::function<void()> showSettings;
    std::function<void()> showAbout;
    std::function<void()> checkForUpdates;
    std::function<bool()> canCheckForUpdates;
    std::function<void()> exportConfiguration;
    std::function<void(QWidget *window)> importConfiguration;
};
