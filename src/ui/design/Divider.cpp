#include "ui/design/Divider.h"

#include "ui/design/DesignEnv.h"

#include <QFrame>
#include <QPalette>

QFrame *verticalDivider(QWidget *parent, int height)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedSize(1, height); // a frame line is 3 px wide by default, which clips neighbours
    QPalette palette = line->palette();
    palette.setColor(QPalette::WindowText, DesignEnv::current().color(SystemColor::separator));
    line->setPalette(palette);
    return line;
}
