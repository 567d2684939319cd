#include "ui/design/Divider.h"

#include "ui/design/DesignModifiers.h"

#include <QFrame>

QFrame *verticalDivider(QWidget *parent, int height)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedSize(1, height); // a frame line is 3 px wide by default, which clips neighbours
    vtForeground(line, SystemColor::separator);
    return line;
}

QFrame *horizontalDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(1);
    vtForeground(line, SystemColor::separator);
    return line;
}
