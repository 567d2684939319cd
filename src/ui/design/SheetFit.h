#pragma once

#include <QSizeF>

#include <functional>

class QWidget;

// A sheet sized from its window: `fit` runs with the size the window publishes (vtWindowWidth,
// vtWindowHeight) as the sheet is made, and again whenever the window is resized while the sheet
// is open, so that the sheet follows its window rather than keep the height it opened with. Each
// sheet keeps its own rule of how tall it may be; this is how every sheet applies it. An open sheet
// stays within its screen, as it was placed when it opened.
namespace SheetFit {
void follow(QWidget *sheet, std::function<void(QSizeF window)> fit);
} // namespace SheetFit
