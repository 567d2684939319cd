#include "ui/routelog/RouteLogFinderBar.h"

#include "routelog/RouteLog.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRingView.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTSegment.h"
#include "ui/routelog/RouteLogViewText.h"

#include <QActionGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int searchCap = 260;
constexpr int searchLeast = 180;
constexpr int gap = 8;
} // namespace

RouteLogFinderBar::RouteLogFinderBar(QWidget *parent)
    : QWidget(parent)
    , card_(new QWidget(this))
    , field_(new QLineEdit(card_))
    , clear_(new QToolButton(card_))
    , picker_(new VTSegment(QStringLiteral("Show"), {}, this))
    , menuButton_(new QToolButton(this))
    , grid_(new QGridLayout(this))
{
    setObjectName(QStringLiteral("routeLogFinder"));
    auto *row = new QHBoxLayout(card_);
    row->setContentsMargins(8, 5, 8, 5);
    row->setSpacing(6);
    auto *glass = new QLabel(card_);
    vtSymbolPixmap(glass, QStringLiteral("magnifyingglass"), 13, SystemColor::tertiaryLabel);
    row->addWidget(glass);
    field_->setObjectName(QStringLiteral("routeLogSearch"));
    field_->setFrame(false);
    // The card is the field's box: a filled base inside it reads as a second, half-drawn one.
    QPalette plain = field_->palette();
    plain.setColor(QPalette::Base, Qt::transparent);
    field_->setPalette(plain);
    field_->setPlaceholderText(QStringLiteral("Output, source, or number"));
    // The hint is read whole: the field is never narrower than its placeholder and the cursor.
    field_->setMinimumWidth(field_->fontMetrics().horizontalAdvance(field_->placeholderText()) + 6);
    field_->setAccessibleName(QStringLiteral("Search"));
    row->addWidget(field_, 1);
    clear_->setAutoRaise(true);
    clear_->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle.fill"), SystemColor::tertiaryLabel));
    clear_->setAccessibleName(QStringLiteral("Clear search"));
    clear_->setToolTip(QStringLiteral("Clear search"));
    clear_->setVisible(false);
    row->addWidget(clear_);
    vtCard(card_, 7);
    FocusRingView::attach(card_, 7, field_);
    connect(field_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (onSearch)
            onSearch(text);
    });
    connect(clear_, &QToolButton::clicked, this, [this] {
        if (onSearch)
            onSearch(QString());
    });

    connect(picker_, &VTSegment::picked, this, [this](int id) {
        if (onOrigin && id < choices_.size())
            onOrigin(choices_.at(id));
    });

    menuButton_->setObjectName(QStringLiteral("routeLogOriginMenu"));
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    menuButton_->setIcon(SymbolIcon::icon(QStringLiteral("line.3.horizontal.decrease.circle")));
    auto *menu = new QMenu(menuButton_);
    menuButton_->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, &RouteLogFinderBar::rebuildMenu);

    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(gap);
    grid_->setVerticalSpacing(gap);
    arrange();
}

void RouteLogFinderBar::refresh(const RouteLog &log, const std::optional<RouteLogOrigin> &origin,
                                const QString &search)
{
    origin_ = origin;
    QList<std::optional<RouteLogOrigin>> choices{std::nullopt, RouteLogOrigin::here,
                                                 RouteLogOrigin::elsewhere, RouteLogOrigin::whileAway};
    if (log.oscCount() > 0 || origin == RouteLogOrigin::osc)
        choices.append(RouteLogOrigin::osc);
    QStringList titles;
    for (const auto &choice : choices)
        titles.append(RouteLogViewText::originTitle(choice, log));
    const bool reshaped = choices.size() != choices_.size();
    choices_ = choices;
    // Retitled in place otherwise: counts grow with every recorded change.
    if (reshaped)
        picker_->setItems(VTSegment::titled(titles));
    for (qsizetype i = 0; i < titles.size(); ++i)
        picker_->setTitle(int(i), vtLiteralMnemonics(titles.at(i)));
    titles_ = titles;
    picker_->setCurrent(int(choices_.indexOf(origin)));
    menuButton_->setText(RouteLogViewText::originShortName(origin));
    menuButton_->setAccessibleName(QStringLiteral("Show ") + RouteLogViewText::originTitle(origin, log));
    if (field_->text() != search)
        field_->setText(search);
    clear_->setVisible(!search.isEmpty());
    if (reshaped)
        arrange();
}

QList<QAbstractButton *> RouteLogFinderBar::segments() const
{
    return picker_->segments();
}

void RouteLogFinderBar::rebuildMenu()
{
    QMenu *menu = menuButton_->menu();
    menu->clear();
    auto *choices = new QActionGroup(menu);
    for (qsizetype i = 0; i < choices_.size(); ++i) {
        QAction *action = menu->addAction(vtLiteralMnemonics(titles_.value(i)));
        action->setCheckable(true);
        action->setChecked(choices_.at(i) == origin_);
        choices->addAction(action);
        const auto origin = choices_.at(i);
        connect(action, &QAction::triggered, this, [this, origin] {
            if (onOrigin)
                onOrigin(origin);
        });
    }
}

void RouteLogFinderBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void RouteLogFinderBar::arrange()
{
    const int available = width();
    const int pickerWidth = picker_->sizeHint().width();
    Arrangement next = Arrangement::menu;
    const int least = std::max(searchLeast, card_->minimumSizeHint().width());
    if (least + gap + pickerWidth <= available)
        next = Arrangement::row;
    else if (pickerWidth <= available)
        next = Arrangement::stacked;
    if (next == arrangement_ && grid_->count() > 0)
        return;
    arrangement_ = next;
    grid_->removeWidget(card_);
    grid_->removeWidget(picker_);
    grid_->removeWidget(menuButton_);
    for (int column = 0; column < 3; ++column)
        grid_->setColumnStretch(column, 0);
    card_->setMaximumWidth(next == Arrangement::row ? searchCap : QWIDGETSIZE_MAX);
    picker_->setVisible(next != Arrangement::menu);
    menuButton_->setVisible(next == Arrangement::menu);
    if (next == Arrangement::row) {
        grid_->addWidget(card_, 0, 0);
        grid_->setColumnStretch(1, 1);
        grid_->addWidget(picker_, 0, 2);
    } else {
        grid_->addWidget(card_, 0, 0, 1, 3);
        grid_->addWidget(next == Arrangement::stacked ? picker_ : static_cast<QWidget *>(menuButton_), 1, 0,
                         Qt::AlignLeft);
    }
}

#include "moc_RouteLogFinderBar.cpp"
