#include "ui/design/PanelPage.h"

#include "ui/design/EnvScope.h"

#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A page whose width stays as it is when its scroll bar comes or goes: the bar's room is kept
// free while it is hidden, so a card that appears and makes the page scroll re-flows nothing
// (a row's text cut short, the row under the pointer moved).
class WidthKeepingScroll : public QScrollArea {
public:
    explicit WidthKeepingScroll(QWidget *parent)
        : QScrollArea(parent)
    {
        connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int lowest, int highest) {
            const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
            setViewportMargins(0, 0, highest > lowest ? 0 : extent, 0);
        });
    }
};

QScrollArea *makeScroll(QWidget *parent)
{
    auto *scroll = new WidthKeepingScroll(parent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    // Tab goes from control to control; the page itself is no stop.
    scroll->setFocusPolicy(Qt::NoFocus);
    return scroll;
}

} // namespace

VTPanelColumn::VTPanelColumn(QWidget *content, double top, double bottom, QWidget *parent)
    : QWidget(parent)
    , content_(content)
    , top_(static_cast<int>(top))
    , bottom_(static_cast<int>(bottom))
{
    content->setParent(this);
    content->installEventFilter(this);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int VTPanelColumn::columnWidth(int pageWidth) const
{
    return std::max(0, std::min(pageWidth - 2 * sidePadding, maximumColumnWidth));
}

QRect VTPanelColumn::contentRect(const QSize &page) const
{
    const int width = columnWidth(page.width());
    return {(page.width() - width) / 2, top_, width, std::max(0, page.height() - top_ - bottom_)};
}

void VTPanelColumn::setBottom(double bottom)
{
    const int rounded = static_cast<int>(bottom);
    if (rounded == bottom_)
        return;
    bottom_ = rounded;
    content_->setGeometry(contentRect(size()));
    updateGeometry();
}

QSize VTPanelColumn::sizeHint() const
{
    const QSize hint = content_->sizeHint();
    return {std::min(hint.width(), maximumColumnWidth) + 2 * sidePadding, hint.height() + top_ + bottom_};
}

QSize VTPanelColumn::minimumSizeHint() const
{
    const QSize minimum = content_->minimumSizeHint();
    // The least height is the one the column needs at the width it has: cards that stack or
    // wrap into more rows when narrow ask for that height only while narrow, so a page made
    // wider stops scrolling over empty space.
    const int height = width() > 0 ? heightForWidth(width()) : std::max(0, minimum.height()) + top_ + bottom_;
    return {minimum.width() + 2 * sidePadding, height};
}

bool VTPanelColumn::hasHeightForWidth() const
{
    return true;
}

void VTPanelColumn::setFillsPage(bool fills)
{
    if (fills == fillsPage_)
        return;
    fillsPage_ = fills;
    updateGeometry();
}

int VTPanelColumn::heightForWidth(int width) const
{
    return contentHeight(columnWidth(width)) + top_ + bottom_;
}

int VTPanelColumn::contentHeight(int width) const
{
    if (!fillsPage_)
        return content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                             : content_->sizeHint().height();
    if (const QLayout *layout = content_->layout()) {
        return layout->hasHeightForWidth() ? layout->totalMinimumHeightForWidth(width)
                                           : layout->totalMinimumSize().height();
    }
    return content_->hasHeightForWidth() ? content_->heightForWidth(width)
                                         : content_->minimumSizeHint().height();
}

void VTPanelColumn::resizeEvent(QResizeEvent *)
{
    content_->setGeometry(contentRect(size()));
}

bool VTPanelColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == content_ && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return false;
}

PanelPage::PanelPage(double bottomClearance, QWidget *content, QWidget *parent)
    : QWidget(parent)
    , column_(new VTPanelColumn(content, 10, bottomClearance + 16))
    , scroll_(makeScroll(this))
    , phone_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
    , clearance_(new EnvWatcher(this, EnvKey::controlBarClearance))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    column_->setAutoFillBackground(false);
    scroll_->setWidget(column_);
    layout->addWidget(scroll_);
    column_->setFillsPage(!phone_->value().toBool());
    connect(phone_, &EnvWatcher::changed, this,
            [this](const QVariant &value) { column_->setFillsPage(!value.toBool()); });
    // The control bar's room changes with the panel's kind and the bar's size; the page follows.
    connect(clearance_, &EnvWatcher::changed, this,
            [this](const QVariant &value) { column_->setBottom(value.toDouble() + 16); });
}

QSize PanelPage::minimumSizeHint() const
{
    const int bar = scroll_->verticalScrollBar()->sizeHint().width();
    return {column_->minimumSizeHint().width() + bar, scroll_->minimumSizeHint().height()};
}

#include "moc_PanelPage.cpp"
