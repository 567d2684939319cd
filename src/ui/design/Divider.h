#pragma once

class QFrame;
class QWidget;

// A thin vertical line in the separator colour between groups of controls in a bar.
QFrame *verticalDivider(QWidget *parent, int height);
// A hairline across, in the separator colour, parting one area from the next.
QFrame *horizontalDivider(QWidget *parent);
