#include "ui/design/SettingsGroup.h"

#include <QFrame>
#include <QVBoxLayout>

QFrame *SettingsGroup::frame(QWidget *pane)
{
    auto *outer = new QVBoxLayout(pane);
    outer->setContentsMargins(20, 0, 20, 16);
    auto *group = new QFrame(pane);
    group->setObjectName(QStringLiteral("paneGroup"));
    group->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(group);
    outer->addStretch();
    return group;
}
