#pragma once

class QWidget;

// Draws a view's text in the secondary label colour of the current scheme and contrast, and
// keeps it so when the appearance changes.
void secondaryText(QWidget *view);
