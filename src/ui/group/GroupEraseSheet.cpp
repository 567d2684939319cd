#include "ui/group/GroupEraseSheet.h"

#include "erase/runner/HyperDeckEraseRunner.h"

#include <QLabel>

namespace GroupEraseSheet {

bool available()
{
    return false;
}

QDialog *make(DeviceGroupView &view, const DeviceGroupView::EraseTarget &target, QWidget *window)
{
    Q_UNUSED(view);
    Q_UNUSED(target);
    Q_UNUSED(window);
    return nullptr;
}

QWidget *runCard(DeviceGroupView &view, const QUuid &run, QWidget *parent)
{
    Q_UNUSED(view);
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    if (const auto found = HyperDeckEraseRunner::shared().run(run))
        label->setText(found->headline());
    return label;
}

void updateRunCard(QWidget *card, const EraseRun &run)
{
    if (auto *label = qobject_cast<QLabel *>(card))
        label->setText(run.headline());
}

QString report(const EraseRun &run)
{
    return run.headline();
}

} // namespace GroupEraseSheet

namespace GroupEraseSheet {

QWidget *sealChip(DeviceGroupView &view, const RouterConnection &member, QWidget *parent)
{
    Q_UNUSED(view);
    Q_UNUSED(member);
    Q_UNUSED(parent);
    return nullptr;
}

void updateSealChip(QWidget *chip, DeviceGroupView &view, const RouterConnection &member)
{
    Q_UNUSED(chip);
    Q_UNUSED(view);
    Q_UNUSED(member);
}

} // namespace GroupEraseSheet
