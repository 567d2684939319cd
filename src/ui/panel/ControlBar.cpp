#include "ui/panel/ControlBar.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Divider.h"
#include "ui/design/Font.h"
#include "ui/design/LevelTint.h"
#include "ui/design/MatrixZoomControl.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTDropShadow.h"
#include "ui/design/VTSegment.h"
#include "ui/panel/ControlBarMotion.h"
#include "ui/panel/RoutingDirectionPicker.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int barPadX = 16;
constexpr int barPadY = 9;
constexpr int maxWidth = 820;
constexpr int groupSpacing = 14;

QToolButton *button(QWidget *parent, const QString &text, const QString &symbol)
{
    auto *made = new QToolButton(parent);
    made->setText(text);
    made->setIcon(SymbolIcon::icon(symbol));
    made->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    return made;
}

} // namespace

ControlBar::ControlBar(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , levels_(new VTSegment(tr("Level"), {}, this))
    , follow_(button(this, tr("Follow"), QStringLiteral("link")))
    , sizeDivider_(verticalDivider(this, 26))
    , zoom_(new MatrixZoomControl(true, 30, 68, QStringLiteral("matrixCellSize"), this))
    , directionDivider_(verticalDivider(this, 26))
    , direction_(new RoutingDirectionPicker(controller, this))
    , takeDivider_(verticalDivider(this, 28))
    , takeCluster_(new QWidget(this))
    , source_(new QLabel(takeCluster_))
    , target_(new QLabel(takeCluster_))
    , clear_(button(takeCluster_, QString(), QStringLiteral("xmark")))
    , take_(button(takeCluster_, tr("Take"), QStringLiteral("checkmark")))
    , returnKey_(new QShortcut(QKeySequence(Qt::Key_Return), this))
    , enterKey_(new QShortcut(QKeySequence(Qt::Key_Enter), this))
    , rows_(new QVBoxLayout(this))
    , motion_(parent ? new ControlBarMotion(*this, parent) : nullptr)
{
    setObjectName(QStringLiteral("controlBar"));
    // The bar draws its own chrome over what it floats on; drawn alone (a grab), it keeps the
    // ground clear as well, so that its shadow shows around it.
    setAttribute(Qt::WA_NoSystemBackground);
    setGraphicsEffect(shadow(this));
    rows_->setContentsMargins(barPadX, barPadY, barPadX, barPadY);
    rows_->setSpacing(10);
    // The host sets the bar's width; the bar fits itself to it by its arrangement.
    rows_->setSizeConstraint(QLayout::SetNoConstraint);
    // The readout names ports, as the router reports them.
    source_->setTextFormat(Qt::PlainText);
    target_->setTextFormat(Qt::PlainText);
    target_->setFont(Font::vtFootnote());
    source_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    target_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vtForeground(target_, SystemColor::secondaryLabel);
    clear_->setAccessibleName(tr("Clear staged route"));
    take_->setAccessibleName(tr("Take"));
    QFont followFont = Font::vtSupport();
    followFont.setWeight(QFont::Medium);
    follow_->setFont(followFont);
    QFont takeFont = Font::vtSupport();
    takeFont.setWeight(QFont::DemiBold);
    take_->setFont(takeFont);
    vtGlassButtonStyle(clear_, false);
    vtGlassButtonStyle(take_, true);
    auto *readout = new QVBoxLayout;
    readout->setSpacing(1);
    readout->addStretch(1);
    readout->addWidget(source_);
    readout->addWidget(target_);
    readout->addStretch(1);
    auto *cluster = new QHBoxLayout(takeCluster_);
    cluster->setContentsMargins(0, 0, 0, 0);
    cluster->setSpacing(10);
    cluster->addLayout(readout, 1);
    cluster->addWidget(clear_);
    cluster->addWidget(take_);

    connect(levels_, &VTSegment::picked, this, [this](int segment) {
        const QList<RouterLevel> &levels = controller_.state().levels;
        if (segment < 0 || segment >= levels.size())
            return;
        controller_.setPrimaryLevel(levels[segment].index);
    });
    connect(follow_, &QToolButton::clicked, this, [this] {
        controller_.setBreakawayLevels(
            controller_.breakawayLevels().isEmpty() ? QSet<int>{controller_.primaryLevel()} : QSet<int>{});
    });
    connect(clear_, &QToolButton::clicked, this, [this] { controller_.clearPending(); });
    connect(take_, &QToolButton::clicked, this, [this] { controller_.confirmTake(); });
    for (QShortcut *key : {returnKey_, enterKey_}) {
        key->setContext(Qt::WindowShortcut);
        connect(key, &QShortcut::activated, this, [this] {
            if (returnTakes())
                controller_.confirmTake();
        });
    }
    connect(&controller_, &RouterController::changed, this, &ControlBar::refresh);
    // The keys are on only while they would take, so that elsewhere Return reaches the control
    // that has the keyboard.
    connect(qApp, &QApplication::focusChanged, this, &ControlBar::updateReturnKeys);
    refresh();
}

ControlBar::~ControlBar()
{
    // Closing the bar's window as it goes moves the keyboard, which a bar being destroyed must
    // no longer hear of.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    // The motion lives in the panel, beside the bar, and goes with it.
    delete motion_;
}

ControlBarMotion *ControlBar::motion() const
{
    return motion_;
}

QGraphicsEffect *ControlBar::shadow(QWidget *owner, std::function<QRectF()> frame)
{
    // The bar floats over the routing views: its shadow sets it apart from the cells under it. It
    // is blurred once for each size of the bar, not for each cell repainted beneath it.
    auto *made = new VTDropShadow(paintChrome, std::move(frame), owner);
    made->setColor(QColor(0, 0, 0, qRound(0.28 * 255)));
    made->setBlurRadius(12);
    made->setOffset(0, 4);
    return made;
}

QPainterPath ControlBar::chromeShape(const QRectF &rect)
{
    QPainterPath shape;
    shape.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 22, 22);
    return shape;
}

void ControlBar::paintChrome(QPainter &painter, const QRectF &rect)
{
    const DesignEnv env = DesignEnv::current();
    const QPainterPath shape = chromeShape(rect);
    painter.fillPath(shape, env.color(SystemColor::windowBackground));
    painter.fillPath(shape, env.color(SystemColor::controlBackground, 0.6));
    painter.setPen(QPen(env.color(SystemColor::separator, 0.6), 1));
    painter.drawPath(shape);
}

QList<QWidget *> ControlBar::parts() const
{
    return {levels_, follow_, sizeDivider_, zoom_, directionDivider_, direction_, takeDivider_,
            source_, target_, clear_,       take_};
}

void ControlBar::setSearchFocused(bool focused)
{
    searchFocused_ = focused;
    refresh();
}

void ControlBar::setRoutingArea(QWidget *area)
{
    if (routingArea_ == area)
        return;
    routingArea_ = area;
    updateReturnKeys();
}

bool ControlBar::keyboardHere() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    const auto within = [focus](const QWidget *area) {
        return area && (area == focus || area->isAncestorOf(focus));
    };
    return within(this) || within(routingArea_.data());
}

bool ControlBar::returnTakes() const
{
    return controller_.takeMode() == TakeMode::confirm && controller_.pendingTake() && !searchFocused_ &&
        keyboardHere();
}

void ControlBar::updateReturnKeys()
{
    const bool takes = returnTakes();
    returnKey_->setEnabled(takes);
    enterKey_->setEnabled(takes);
}

QString ControlBar::targetText(const RouterState &state, const QList<int> &destinations)
{
    if (destinations.size() == 1) {
        const Port *port = RouterState::findPort(destinations.front(), state.destinations);
        return QStringLiteral("→ ") + (port ? port->label : QStringLiteral("—"));
    }
    return QStringLiteral("→ %1 destinations").arg(destinations.size());
}

QString ControlBar::readoutSource() const
{
    return source_->text();
}

QString ControlBar::readoutTarget() const
{
    return target_->isVisible() || !target_->text().isEmpty() ? target_->text() : QString();
}

void ControlBar::followStaging()
{
    using Cause = ControlBarMotion::Cause;
    Staging now{controller_.takeMode(), controller_.pendingDestination(), controller_.pendingDestinations()};
    QList<Cause> causes;
    if (shownStaging_ && motion_ && isVisible()) {
        if (shownStaging_->mode != now.mode)
            causes << Cause::takeMode;
        if (shownStaging_->destination != now.destination)
            causes << Cause::pendingDestination;
        if (shownStaging_->destinations != now.destinations)
            causes << Cause::pendingDestinations;
    }
    shownStaging_ = std::move(now);
    // The controls still show the old staging: that is the look to spring from.
    if (!causes.isEmpty())
        motion_->begin(causes);
}

void ControlBar::refresh()
{
    followStaging();
    const RouterState &state = controller_.state();
    const bool multiLevel = state.levels.size() >= 2;
    QList<VTSegment::Item> segments;
    int selected = -1;
    for (int i = 0; i < state.levels.size(); ++i) {
        segments << VTSegment::Item{state.levels[i].name, {}};
        if (state.levels[i].index == controller_.primaryLevel())
            selected = i;
    }
    levels_->setItems(segments);
    levels_->setCurrent(selected);
    followPrimaryLevel(multiLevel);
    const bool breakaway = !controller_.breakawayLevels().isEmpty();
    follow_->setText(breakaway ? tr("Breakaway") : tr("Follow"));
    // Breakaway reads in the level's tint. Follow keeps the label colour: in the secondary colour
    // on the bordered fill it would read as disabled, worst in the dark scheme. The style inks the
    // symbol in the same colour as the title.
    const SystemColor tint = breakaway ? levelTint(state, controller_.primaryLevel()) : SystemColor::label;
    follow_->setIcon(SymbolIcon::icon(breakaway ? QStringLiteral("scissors") : QStringLiteral("link")));
    vtGlassButtonStyle(follow_, false, tint);

    const auto take = controller_.pendingTake();
    // A staged source reads as the route's name; the hint in its place is a quiet caption.
    source_->setFont(take ? Font::vtSection() : Font::vtFootnote());
    vtForeground(source_, take ? SystemColor::label : SystemColor::secondaryLabel);
    if (take) {
        const Port *port = RouterState::findPort(take->source, state.sources);
        source_->setText(port ? port->label : QStringLiteral("—"));
        target_->setText(targetText(state, take->destinations));
    } else {
        source_->setText(controller_.routingDirection() == RoutingDirection::sourceLed
                             ? tr("Tap destinations to stage")
                             : tr("Stage a route"));
        target_->clear();
    }
    target_->setVisible(take.has_value());
    clear_->setEnabled(controller_.hasStaging());
    take_->setEnabled(take.has_value());
    updateReturnKeys();

    levels_->setVisible(multiLevel);
    follow_->setVisible(multiLevel);
    const bool matrix = controller_.viewMode() == RouteViewMode::matrix;
    // A divider parts the size control from the level controls; alone it would part nothing.
    sizeDivider_->setVisible(matrix && multiLevel);
    zoom_->setVisible(matrix);
    direction_->setVisible(!matrix);
    takeCluster_->setVisible(controller_.takeMode() == TakeMode::confirm);
    arrangement_ = -1;
    arrange();
}

void ControlBar::followPrimaryLevel(bool pickerShown)
{
    // Breakaway keeps to the level being shown, whoever moved it: the picker, or a level report
    // that took the old one away.
    const int primary = controller_.primaryLevel();
    const bool moved = shownPrimary_ && *shownPrimary_ != primary;
    shownPrimary_ = primary;
    if (moved && pickerShown && !controller_.breakawayLevels().isEmpty())
        controller_.setBreakawayLevels({primary});
}

double ControlBar::naturalWidth(int arrangement) const
{
    const bool multiLevel = !levels_->isHidden();
    const bool matrix = !zoom_->isHidden();
    const bool confirm = !takeCluster_->isHidden();
    const auto w = [](QWidget *widget) { return double(widget->sizeHint().width()); };
    double levels = multiLevel ? w(levels_) + groupSpacing + w(follow_) : 0;
    // The size control and the direction picker have their divider only after the level controls.
    double tool = (multiLevel ? 1 + groupSpacing : 0) + (matrix ? w(zoom_) : w(direction_));
    double takeWidth = confirm ? w(takeCluster_) : 0;
    double row = levels + (levels > 0 ? groupSpacing : 0) + tool;
    if (arrangement == 0)
        return row + (confirm ? 2 * groupSpacing + 1 + takeWidth : 0);
    if (arrangement == 1)
        return std::max(row, takeWidth);
    return std::max({multiLevel ? w(follow_) : 0.0,
                     (multiLevel ? w(levels_) + groupSpacing : 0) + (matrix ? w(zoom_) : w(direction_)),
                     takeWidth});
}

void ControlBar::arrange()
{
    const double available = std::min(width(), maxWidth) - 2 * barPadX;
    int chosen = 2;
    for (int candidate = 0; candidate < 2; ++candidate) {
        if (naturalWidth(candidate) <= available) {
            chosen = candidate;
            break;
        }
    }
    if (chosen == arrangement_)
        return;
    arrangement_ = chosen;
    // Take the rows apart and lay the controls out again in the chosen arrangement.
    while (QLayoutItem *item = rows_->takeAt(0)) {
        if (QLayout *row = item->layout()) {
            while (QLayoutItem *inner = row->takeAt(0))
                delete inner;
        }
        delete item;
    }
    const auto makeRow = [this] {
        auto *row = new QHBoxLayout;
        row->setSpacing(groupSpacing);
        rows_->addLayout(row);
        return row;
    };
    const bool multiLevel = !levels_->isHidden();
    QHBoxLayout *first = makeRow();
    if (chosen == 2) {
        first->addWidget(follow_, 0, Qt::AlignHCenter);
        QHBoxLayout *second = makeRow();
        second->addStretch(1);
        second->addWidget(levels_);
        second->addWidget(zoom_);
        second->addWidget(direction_);
        second->addStretch(1);
        sizeDivider_->hide();
        directionDivider_->hide();
        takeDivider_->hide();
        makeRow()->addWidget(takeCluster_);
        return;
    }
    // Rows of several lines are centred; a single row starts at the leading edge.
    if (chosen == 1)
        first->addStretch(1);
    first->addWidget(levels_);
    first->addWidget(follow_);
    first->addWidget(sizeDivider_);
    first->addWidget(zoom_);
    first->addWidget(directionDivider_);
    first->addWidget(direction_);
    sizeDivider_->setVisible(!zoom_->isHidden() && multiLevel);
    directionDivider_->setVisible(!direction_->isHidden() && multiLevel);
    takeDivider_->setVisible(chosen == 0 && !takeCluster_->isHidden());
    if (chosen == 0) {
        first->addWidget(takeDivider_);
        first->addWidget(takeCluster_);
    } else {
        first->addStretch(1);
        makeRow()->addWidget(takeCluster_);
    }
}

QSize ControlBar::sizeHint() const
{
    return {int(std::min(naturalWidth(0) + 2 * barPadX, double(maxWidth))), QWidget::sizeHint().height()};
}

void ControlBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
    if (motion_)
        motion_->follow();
}

void ControlBar::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (motion_)
        motion_->follow();
}

void ControlBar::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (motion_)
        motion_->settle();
}

void ControlBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintChrome(painter, rect());
}

#include "moc_ControlBar.cpp"
