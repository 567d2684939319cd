#include "ui/camera/CameraSegments.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

CameraSegments::CameraSegments(const QString &accessibleName, const QStringList &titles, QWidget *parent)
    : QWidget(parent)
    , group_(new QButtonGroup(this))
{
    setAccessibleName(accessibleName);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_->setExclusive(false);
    for (int i = 0; i < titles.size(); ++i) {
        auto *button = new QToolButton(this);
        button->setCheckable(true);
        button->setText(titles[i]);
        button->setAccessibleName(titles[i]);
        button->setFocusPolicy(Qt::StrongFocus);
        group_->addButton(button, i);
        row->addWidget(button);
    }
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
        setCurrent(current_);
        if (onPick)
            onPick(id);
    });
}

void CameraSegments::setCurrent(std::optional<int> index)
{
    current_ = index;
    for (QAbstractButton *button : group_->buttons()) {
        const bool on = index && group_->id(button) == *index;
        if (button->isChecked() != on)
            button->setChecked(on);
    }
}

QList<QAbstractButton *> CameraSegments::segments() const
{
    return group_->buttons();
}

#include "moc_CameraSegments.cpp"
