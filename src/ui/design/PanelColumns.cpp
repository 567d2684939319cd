#include "ui/design/PanelColumns.h"

#include "ui/design/EnvScope.h"
#include "ui/design/VTCardColumn.h"

#include <QBoxLayout>

namespace {

int narrowest(const QList<QWidget *> &cards)
{
    int width = 0;
    for (const QWidget *card : cards)
        width = std::max({width, card->minimumSizeHint().width(), card->minimumWidth()});
    return width;
}

} // namespace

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
    compact_ = phone_->value().toBool();
    arrange(compact_, compact_);
    connect(phone_, &EnvWatcher::changed, this, [this](const QVariant &value) {
        compact_ = value.toBool();
        arrangeForWidth();
    });
}

bool PanelColumns::fitsSideBySide(int width) const
{
    return narrowest(leading_) + int(spacing_) + narrowest(trailing_) <= width;
}

bool PanelColumns::halvesHold(int width) const
{
    return 2 * std::max(narrowest(leading_), narrowest(trailing_)) + int(spacing_) <= width;
}

void PanelColumns::shareWidth()
{
    // Equal halves whatever the cards ask, so a row added to one card, or a longer text in it,
    // takes no width from the other column; only where a half cannot hold a column's narrowest
    // card do the columns share by what they need.
    const bool halves = halvesHold(width());
    for (QWidget *column :
         findChildren<QWidget *>(QStringLiteral("vtCardColumn"), Qt::FindDirectChildrenOnly))
        column->setSizePolicy(halves ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Preferred);
    halves_ = halves;
}

QSize PanelColumns::minimumSizeHint() const
{
    return {narrowest(leading_ + trailing_), layout()->totalMinimumSize().height()};
}

void PanelColumns::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The arrangement changes after this resize; changing it inside would replace the layout
    // that is placing this widget.
    if (!compact_ && fitsSideBySide(width()) == stacked_)
        QMetaObject::invokeMethod(this, &PanelColumns::arrangeForWidth, Qt::QueuedConnection);
    else if (!compact_ && !stacked_ && halvesHold(width()) != halves_)
        QMetaObject::invokeMethod(this, &PanelColumns::shareWidth, Qt::QueuedConnection);
}

void PanelColumns::arrangeForWidth()
{
    arrange(compact_, compact_ || !fitsSideBySide(width()));
}

void PanelColumns::arrange(bool compact, bool stacked)
{
    if (arranged_ && compact == arrangedCompact_ && stacked == stacked_)
        return;
    arranged_ = true;
    arrangedCompact_ = compact;
    stacked_ = stacked;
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
        // The minimum width is this widget's own, so that a narrow page stacks the columns.
        row->setSizeConstraint(QLayout::SetNoConstraint);
        const QList<QList<QWidget *>> columns = stacked ? QList<QList<QWidget *>>{leading_ + trailing_}
                                                        : QList<QList<QWidget *>>{leading_, trailing_};
        for (const QList<QWidget *> &cards : columns) {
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
    shareWidth();
}

#include "moc_PanelColumns.cpp"
