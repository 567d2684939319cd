#include "ui/design/PanelColumns.h"

#include "ui/design/EnvScope.h"
#include "ui/design/VTCardColumn.h"

#include <QBoxLayout>

PanelColumns::PanelColumns(double spacing, const QList<QWidget *> &leading, const QList<QWidget *> &trailing,
                           QWidget *parent)
    : QWidget(parent)
    , spacing_(spacing)
    , leading_(leading)
    , trailing_(trailing)
    , phone_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    arrange(phone_->value().toBool());
    connect(phone_, &EnvWatcher::changed, this, [this](const QVariant &value) { arrange(value.toBool()); });
}

void PanelColumns::arrange(bool compact)
{
    if (arranged_ && compact == stacked_)
        return;
    arranged_ = true;
    stacked_ = compact;
    // Take the cards out of the old arrangement before it goes.
    for (QWidget *card : leading_ + trailing_)
        card->setParent(this);
    for (QWidget *old : findChildren<QWidget *>(QStringLiteral("vtCardColumn"), Qt::FindDirectChildrenOnly))
        delete old;
    delete layout();

    const int spacing = static_cast<int>(spacing_);
    if (compact) {
        auto *stack = new QVBoxLayout(this);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(spacing);
        for (QWidget *card : leading_ + trailing_)
            stack->addWidget(card);
        stack->addStretch(1);
    } else {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(spacing);
        for (const QList<QWidget *> &cards : {leading_, trailing_}) {
            auto *column = new QWidget(this);
            column->setObjectName(QStringLiteral("vtCardColumn"));
            auto *layout = new VTCardColumn(spacing_, column);
            for (QWidget *card : cards)
                layout->addWidget(card);
            row->addWidget(column, 1);
        }
    }
    for (QWidget *card : leading_ + trailing_)
        card->show();
}

#include "moc_PanelColumns.cpp"
