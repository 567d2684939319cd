#include "ui/design/CardScroll.h"

#include "ui/design/EnvScope.h"
#include "ui/design/VTScrollContent.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

CardScroll::CardScroll(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , content_(content)
    , phone_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content_->installEventFilter(this);
    arrange(phone_->value().toBool());
    connect(phone_, &EnvWatcher::changed, this, [this](const QVariant &value) { arrange(value.toBool()); });
}

CardScroll *CardScroll::atTop(QWidget *content)
{
    auto *top = new QWidget;
    auto *layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    layout->addStretch(1);
    return new CardScroll(top);
}

void CardScroll::arrange(bool compact)
{
    if (arranged_ && compact == !isScrolling())
        return;
    arranged_ = true;
    if (compact) {
        if (scroll_) {
            content_->setParent(this);
            delete scroll_;
            scroll_ = nullptr;
        }
        layout()->addWidget(content_);
        content_->show();
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        return;
    }
    layout()->removeWidget(content_);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    // Tab goes from control to control; the scroll view itself is no stop.
    scroll_->setFocusPolicy(Qt::NoFocus);
    // Held so that the view makes rows that wrap as tall as they are at its width: held alone, a
    // content of wrapping rows keeps the taller height of a narrow guess and scrolls what fits.
    auto *holder = new VTScrollContent;
    auto *fill = new QVBoxLayout(holder);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(content_);
    scroll_->setWidget(holder);
    holder->setAutoFillBackground(false);
    content_->setAutoFillBackground(false);
    content_->show();
    scroll_->setMinimumHeight(0);
    layout()->addWidget(scroll_);
    followCurrentRow();
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void CardScroll::followCurrentRow()
{
    // A list moves its current row with the arrow keys but, as tall as its rows, never scrolls
    // itself: this scroll view brings the row into sight.
    auto *list = qobject_cast<QAbstractItemView *>(content_);
    if (!list || !list->selectionModel())
        return;
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, scroll_,
            [this, list](const QModelIndex &current) {
                if (!current.isValid())
                    return;
                const QRect row = list->visualRect(current).translated(list->viewport()->pos());
                // Its bottom, then its top: a row taller than the view shows from its top.
                scroll_->ensureVisible(row.left(), row.bottom() + 1, 0, 0);
                scroll_->ensureVisible(row.left(), row.top(), 0, 0);
            });
}

QSize CardScroll::sizeHint() const
{
    if (!scroll_)
        return QWidget::sizeHint();
    const int line = scroll_->fontMetrics().height();
    return QSize(content_->sizeHint().width(), contentHeight()).boundedTo(QSize(36 * line, 24 * line));
}

QSize CardScroll::minimumSizeHint() const
{
    if (!scroll_)
        return QWidget::minimumSizeHint();
    // A list keeps this many rows in view; a shorter one shows whole and never its scroll bar.
    const int rows = 6 * scroll_->fontMetrics().height();
    return {content_->minimumSizeHint().width(), std::min(contentHeight(), rows)};
}

int CardScroll::unshownHeight() const
{
    return scroll_ ? std::max(0, contentHeight() - sizeHint().height()) : 0;
}

int CardScroll::contentHeight() const
{
    const int width = scroll_->viewport()->width();
    if (content_->hasHeightForWidth() && width > 0)
        return content_->heightForWidth(width);
    // As a layout sizes it: a content of fixed height is that tall whatever its hint says.
    return std::clamp(content_->sizeHint().height(), content_->minimumHeight(), content_->maximumHeight());
}

bool CardScroll::eventFilter(QObject *watched, QEvent *event)
{
    // Rows that wrap are as tall as the width the view gives them: a new width is a new height.
    const bool rewrapped = event->type() == QEvent::Resize &&
        static_cast<QResizeEvent *>(event)->oldSize().width() !=
            static_cast<QResizeEvent *>(event)->size().width();
    if (watched == content_ && scroll_ && (event->type() == QEvent::LayoutRequest || rewrapped))
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

#include "moc_CardScroll.cpp"
