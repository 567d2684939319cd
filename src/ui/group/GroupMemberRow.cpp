#include "ui/group/GroupMemberRow.h"

#include "control/RouterController.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "registry/ConnectionStore.h"
#include "ui/deck/RollingTimecode.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/group/DeviceGroupView.h"
#include "ui/group/GroupEraseSheet.h"
#include "ui/group/GroupInk.h"
#include "ui/group/GroupSpinner.h"
#include "ui/group/RosterReorderDrag.h"
#include "ui/routelog/IdentifyButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

using Transport = HyperDeckConfig::Transport;

void setInk(QLabel *label, SystemColor name)
{
    QPalette palette = label->palette();
    const QColor color = SystemColors::current(name);
    if (palette.color(QPalette::WindowText) == color)
        return;
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// Naming a widget announces the change to assistive technology; the rows re-apply the same
// names on every refresh, so only a new name is set.
void setName(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

bool isMoving(const std::optional<Transport> &transport)
{
    return transport && *transport != Transport::preview && *transport != Transport::stopped;
}

QHBoxLayout *row(QWidget *holder, int spacing)
{
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

void RowControlFace::paint(QAbstractButton &button) const
{
    QPainter painter(&button);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(button.isEnabled() ? 1.0 : 0.4);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(button.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    if (backed)
        painter.fillPath(shape,
                         VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel),
                                            button.isDown() ? 0.6 : 0.35));
    if (button.hasFocus()) {
        painter.setPen(QPen(SystemColors::current(SystemColor::accent), 1));
        painter.drawPath(shape);
    }
    const QColor drawn = ink.isValid() ? ink : button.palette().color(QPalette::WindowText);
    const QRectF glyph((button.width() - symbolSize) / 2, (button.height() - symbolSize) / 2, symbolSize,
                       symbolSize);
    SymbolIcon::paint(painter, glyph, symbol, drawn);
}

RowControlButton::RowControlButton(const QString &symbol, QSize frame, double symbolSize, bool backed,
                                   QWidget *parent)
    : QAbstractButton(parent)
    , face_{symbol, frame, symbolSize, backed, {}}
{
    setFixedSize(frame);
    setFocusPolicy(Qt::StrongFocus);
}

void RowControlButton::setInk(const QColor &ink)
{
    if (ink == face_.ink)
        return;
    face_.ink = ink;
    update();
}

void RowControlButton::paintEvent(QPaintEvent *)
{
    face_.paint(*this);
}

RowMenuButton::RowMenuButton(const QString &symbol, QSize frame, double symbolSize, QWidget *parent)
    : QToolButton(parent)
    , face_{symbol, frame, symbolSize, false, {}}
{
    setFixedSize(frame);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    setPopupMode(QToolButton::InstantPopup);
}

void RowMenuButton::setInk(const QColor &ink)
{
    if (ink == face_.ink)
        return;
    face_.ink = ink;
    update();
}

void RowMenuButton::paintEvent(QPaintEvent *)
{
    face_.paint(*this);
}

GroupRowMark::GroupRowMark(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void GroupRowMark::set(const ConnectionStatus &status, bool simulated, const std::optional<Transport> &moving,
                       double slot)
{
    if (status == status_ && simulated == simulated_ && moving == moving_ && slot == slot_)
        return;
    const bool resized = slot != slot_;
    status_ = status;
    simulated_ = simulated;
    moving_ = moving;
    slot_ = slot;
    if (moving_) {
        const QString word = HyperDeckConfig::rosterWord(*moving_);
        setToolTip(word);
        setAccessibleName(QStringLiteral("Transport"));
        setAccessibleDescription(word);
    } else {
        setToolTip(QString());
        setAccessibleName(QStringLiteral("Connection"));
        setAccessibleDescription(StatusBadge::word(status_, simulated_));
    }
    if (resized)
        updateGeometry();
    update();
}

QSize GroupRowMark::sizeHint() const
{
    const int side = int(std::ceil(std::max(slot_, StatusBadge::coreSize() + 4)));
    return {side, side};
}

void GroupRowMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (moving_) {
        const bool recording = *moving_ == Transport::record;
        const QColor ink = SystemColors::current(recording ? VTColor::fault : VTColor::online);
        const double side = 11;
        SymbolIcon::paint(
            painter, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side),
            recording ? QStringLiteral("record.circle.fill") : QStringLiteral("play.fill"), ink);
        return;
    }
    StatusBadge::paintMark(painter, box.center(), StatusBadge::coreSize(), status_, DesignEnv::current());
}

GroupAnswerMark::GroupAnswerMark(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(16, 16);
}

void GroupAnswerMark::set(const std::optional<MemberOutcome::State> &state, const QString &detail)
{
    setVisible(state.has_value());
    setToolTip(detail);
    setAccessibleName(detail);
    if (state == state_)
        return;
    state_ = state;
    GroupSpinner::shared().follow(this, state_ && DeviceGroupView::isInFlight(*state_));
    update();
}

void GroupAnswerMark::paintEvent(QPaintEvent *)
{
    if (!state_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 1, 14, 14);
    if (DeviceGroupView::isInFlight(*state_))
        GroupSpinner::paint(painter, box, GroupSpinner::shared().phase());
    else
        SymbolIcon::paint(painter, box, state_->symbol(), GroupInk::color(state_->tint()));
}

GroupMemberRow::GroupMemberRow(DeviceGroupView &view, const RouterConnection &member, QWidget *parent)
    : QWidget(parent)
    , view_(view)
    , member_(member)
{
    build();
}

void GroupMemberRow::build()
{
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    lead_ = new QWidget(this);
    auto *leadRow = row(lead_, 10);
    ordinal_ = new QLabel(lead_);
    ordinal_->setFont(Font::vtNumeric());
    ordinal_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ordinal_->setAccessibleName(QString());
    setInk(ordinal_, SystemColor::secondaryLabel);
    mark_ = new GroupRowMark(lead_);
    leadRow->addWidget(ordinal_);
    leadRow->addWidget(mark_);

    identityColumn_ = new QWidget(this);
    auto *column = new QVBoxLayout(identityColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(5);
    name_ = new QLabel(identityColumn_);
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(Font::vtBodyEmphasis());
    demo_ = new QLabel(QStringLiteral("DEMO"), identityColumn_);
    vtLegendStyle(demo_);
    demo_->setAccessibleName(QStringLiteral("demo device"));
    nameRow->addWidget(name_);
    nameRow->addWidget(demo_);
    nameRow->addStretch(1);
    column->addLayout(nameRow);
    status_ = new QLabel(identityColumn_);
    status_->setTextFormat(Qt::PlainText);
    status_->setFont(Font::vtFootnote());
    column->addWidget(status_);
    identityColumn_->setMinimumWidth(96);

    readouts_ = new QWidget(this);
    auto *readoutRow = row(readouts_, 10);
    remaining_ = new QLabel(readouts_);
    remaining_->setFont(Font::vtNumeric());
    remaining_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    remaining_->setToolTip(QStringLiteral("Recording time left on the active disk"));
    setInk(remaining_, SystemColor::secondaryLabel);
    answer_ = new GroupAnswerMark(readouts_);
    readoutRow->addWidget(remaining_);
    readoutRow->addWidget(answer_);

    controls_ = new QWidget(this);
    auto *controlRow = row(controls_, 10);
    record_ = new RowControlButton(QStringLiteral("record.circle.fill"), {30, 24}, 14, true, controls_);
    stop_ = new RowControlButton(QStringLiteral("stop.fill"), {30, 24}, 13, true, controls_);
    handle_ = new QWidget(controls_);
    auto *arrows = new QVBoxLayout(handle_);
    arrows->setContentsMargins(0, 0, 0, 0);
    arrows->setSpacing(0);
    up_ = new RowControlButton(QStringLiteral("chevron.up"), {22, 12}, 9, false, handle_);
    down_ = new RowControlButton(QStringLiteral("chevron.down"), {22, 12}, 9, false, handle_);
    arrows->addWidget(up_);
    arrows->addWidget(down_);
    // Painted by the button itself, which also leaves out the menu arrow without a style sheet.
    menu_ = new RowMenuButton(QStringLiteral("ellipsis"), {22, 22}, 16, controls_);
    menu_->installEventFilter(this);
    open_ = new RowControlButton(QStringLiteral("chevron.right"), {22, 24}, 11, false, controls_);
    controlRow->addWidget(record_);
    controlRow->addWidget(stop_);
    controlRow->addWidget(handle_);
    controlRow->addWidget(menu_);
    controlRow->addWidget(open_);

    drag_ = new RosterReorderDrag(this);
    const QUuid id = member_.id;
    connect(record_, &QAbstractButton::clicked, this, [this] {
        RouterController *controller = view_.controllerOf(member_);
        if (controller && view_.deckTransport(member_) != Transport::record)
            controller->setDeviceSetting(QStringLiteral("command"), QStringLiteral("record"));
    });
    connect(stop_, &QAbstractButton::clicked, this, [this] {
        if (RouterController *controller = view_.controllerOf(member_))
            controller->setDeviceSetting(QStringLiteral("command"), QStringLiteral("stop"));
    });
    connect(up_, &QAbstractButton::clicked, this, [this, id] { view_.moveBy(id, -1); });
    connect(down_, &QAbstractButton::clicked, this, [this, id] { view_.moveBy(id, 1); });
    connect(open_, &QAbstractButton::clicked, this, [this, id] { view_.open(id); });
    arrange();
}

void GroupMemberRow::arrange()
{
    delete layout();
    if (!stacked_) {
        auto *line = new QHBoxLayout(this);
        line->setContentsMargins(0, 6, 0, 6);
        line->setSpacing(10);
        line->addWidget(lead_, 0, Qt::AlignVCenter);
        line->addWidget(identityColumn_, 1);
        line->addWidget(readouts_, 0, Qt::AlignVCenter);
        line->addWidget(controls_, 0, Qt::AlignVCenter);
        identityColumn_->setMinimumWidth(96);
        return;
    }
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 6, 0, 6);
    stack->setSpacing(6);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(lead_, 0, Qt::AlignTop);
    top->addWidget(identityColumn_, 1);
    identityColumn_->setMinimumWidth(0);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(10);
    bottom->addWidget(readouts_, 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    bottom->addWidget(controls_, 0, Qt::AlignVCenter);
    stack->addLayout(top);
    stack->addLayout(bottom);
}

void GroupMemberRow::setStacked(bool stacked)
{
    if (stacked == stacked_)
        return;
    stacked_ = stacked;
    arrange();
}

void GroupMemberRow::refresh(const RouterConnection &member, std::optional<int> ordinal, bool wideOrdinals,
                             bool first)
{
    member_ = member;
    first_ = first;
    RouterController *controller = view_.controllerOf(member_);
    if (!controller)
        return;
    const bool online = controller->isConnected();
    const std::optional<Transport> transport = view_.deckTransport(member_);
    const TypeScale &scale = TypeScale::shared();

    ordinal_->setText(ordinal ? QString::number(*ordinal) : QString());
    ordinal_->setFixedWidth(
        int(std::ceil(scale.scaled(18, TextStyle::caption) * (wideOrdinals ? 1.45 : 1.0))));
    mark_->set(controller->status(), member_.vendor == RouterVendor::simulator,
               online && isMoving(transport) ? transport : std::nullopt,
               scale.scaled(16.2, TextStyle::caption2));

    name_->setText(member_.name);
    setInk(name_, online ? SystemColor::label : SystemColor::tertiaryLabel);
    demo_->setVisible(member_.vendor == RouterVendor::simulator);
    setName(this, member_.name);
    const std::optional<EraseEntry> erasing = HyperDeckEraseRunner::shared().entry(member_.id);
    if (erasing && erasing->state.isActive()) {
        status_->setText(erasing->state.text);
        setInk(status_,
               erasing->state.kind == EraseState::Kind::waiting         ? SystemColor::tertiaryLabel
                   : erasing->state.kind == EraseState::Kind::preflight ? SystemColor::secondaryLabel
                                                                        : VTColor::warning);
    } else {
        status_->setText(DeviceGroupView::statusWord(*controller, transport));
        setInk(status_,
               online && transport == Transport::record ? VTColor::fault : SystemColor::secondaryLabel);
    }
    refreshIdentity(*controller, online);
    refreshReadouts(*controller, online, transport);
    refreshControls(*controller, online, transport);
    ++repaints_;
    update();
}

// Few members ever answer as another unit, so their warning line is made on first need.
void GroupMemberRow::buildIdentityLine()
{
    identityLine_ = new QWidget(identityColumn_);
    auto *identityRow = row(identityLine_, 6);
    identity_ = new QLabel(identityLine_);
    identity_->setTextFormat(Qt::PlainText);
    identity_->setFont(Font::vtFootnote());
    vtStatusInk(identity_, VTColor::warning);
    accept_ = new QToolButton(identityLine_);
    accept_->setText(QStringLiteral("Accept"));
    accept_->setAutoRaise(true);
    accept_->setFont(Font::vtFootnote());
    accept_->setToolTip(
        QStringLiteral("Make the unit answering now the one this entry is confirmed against"));
    auto *warning =
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"),
                       TypeScale::shared().pixelSize(TextStyle::caption), VTColor::warning, identityLine_);
    identityRow->addWidget(warning);
    identityRow->addWidget(identity_);
    identityRow->addWidget(accept_);
    identityRow->addStretch(1);
    static_cast<QVBoxLayout *>(identityColumn_->layout())->addWidget(identityLine_);
    const QUuid id = member_.id;
    connect(accept_, &QToolButton::clicked, this,
            [this, id] { view_.store().confirmIdentities({id}, QStringLiteral("Accept Answering Unit")); });
}

void GroupMemberRow::refreshIdentity(RouterController &controller, bool online)
{
    Q_UNUSED(controller);
    const std::optional<QString> sentence =
        online ? view_.store().identityState(member_).mismatchSentence() : std::nullopt;
    if (sentence && !identityLine_)
        buildIdentityLine();
    if (identityLine_)
        identityLine_->setVisible(sentence.has_value());
    if (!sentence)
        return;
    identity_->setText(*sentence);
    identity_->setToolTip(*sentence);
    setName(accept_, QStringLiteral("Accept the answering unit as ") + member_.name);
}

void GroupMemberRow::refreshReadouts(RouterController &controller, bool online,
                                     const std::optional<Transport> &transport)
{
    const bool decks = view_.isDeckGroup();
    if (decks && !timecode_) {
        timecode_ = new RollingTimecode(controller, RollingTimecode::Face::row, 13, readouts_);
        static_cast<QHBoxLayout *>(readouts_->layout())->insertWidget(0, timecode_);
    }
    const bool hyperDeck = DeviceGroupView::isHyperDeck(controller);
    if (decks && hyperDeck && !seal_) {
        seal_ = GroupEraseSheet::sealChip(view_, member_, readouts_);
        if (seal_)
            static_cast<QHBoxLayout *>(readouts_->layout())
                ->insertWidget(readouts_->layout()->indexOf(remaining_), seal_);
    }
    if (timecode_) {
        timecode_->setVisible(decks && online);
        if (online)
            timecode_->setTransport(transport.value_or(Transport::stopped));
    }
    if (decks && !online && !offlineTimecode_) {
        offlineTimecode_ = new QLabel(QString::fromLatin1(RollingTimecode::placeholder), readouts_);
        QFont mono = Font::vtSupport();
        mono.setFamily(DesignFonts::monospacedFamily());
        offlineTimecode_->setFont(mono);
        setInk(offlineTimecode_, SystemColor::tertiaryLabel);
        auto *line = static_cast<QHBoxLayout *>(readouts_->layout());
        line->insertWidget(timecode_ ? line->indexOf(timecode_) + 1 : 0, offlineTimecode_);
    }
    if (offlineTimecode_)
        offlineTimecode_->setVisible(decks && !online);
    remaining_->setVisible(decks);
    if (decks) {
        remaining_->setFixedWidth(int(std::ceil(TypeScale::shared().scaled(62, TextStyle::caption))));
        const std::optional<QString> left =
            online ? DeviceGroupView::remainingTime(controller) : std::nullopt;
        remaining_->setText(left.value_or(QStringLiteral("—")));
    }
    if (seal_) {
        seal_->setVisible(decks && hyperDeck);
        GroupEraseSheet::updateSealChip(seal_, view_, member_);
    }
    const std::optional<MemberOutcome::State> answer = view_.memberAnswer(member_);
    answer_->set(answer, answer ? answer->detail(view_.doneWord()) : QString());
}

void GroupMemberRow::refreshAnswer(const std::optional<MemberOutcome::State> &answer, const QString &doneWord)
{
    answer_->set(answer, answer ? answer->detail(doneWord) : QString());
}

void GroupMemberRow::refreshControls(RouterController &controller, bool online,
                                     const std::optional<Transport> &transport)
{
    const bool decks = view_.isDeckGroup();
    const bool hyperDeck = DeviceGroupView::isHyperDeck(controller);
    if (decks && hyperDeck && !identify_) {
        identify_ = new IdentifyButton(controller, true, {30, 24}, controls_);
        static_cast<QHBoxLayout *>(controls_->layout())->insertWidget(0, identify_);
    }
    if (identify_)
        identify_->setVisible(decks && hyperDeck);
    const bool recording = transport == Transport::record;
    record_->setVisible(decks);
    stop_->setVisible(decks);
    record_->setInk(VTColor::ink(VTColor::fault, DesignEnv::current().scheme));
    record_->setEnabled(online && !recording);
    record_->setToolTip(recording ? QStringLiteral("This recorder is already recording")
                                  : QStringLiteral("Start recording on this recorder only"));
    setName(record_,
            recording ? member_.name + QStringLiteral(" is already recording")
                      : QStringLiteral("Record ") + member_.name);
    stop_->setEnabled(online);
    stop_->setToolTip(QStringLiteral("Stop this recorder only"));
    setName(stop_, QStringLiteral("Stop ") + member_.name);

    const QList<QUuid> free = view_.freeIDs();
    const QSet<QUuid> placed = view_.placedIDs();
    handle_->setVisible(free.size() >= 2);
    const qsizetype at = free.indexOf(member_.id);
    up_->setEnabled(at > 0);
    down_->setEnabled(at >= 0 && at < free.size() - 1);
    up_->setInk(SystemColors::current(SystemColor::tertiaryLabel));
    down_->setInk(SystemColors::current(SystemColor::tertiaryLabel));
    setName(up_, QStringLiteral("Move ") + member_.name + QStringLiteral(" up"));
    setName(down_, QStringLiteral("Move ") + member_.name + QStringLiteral(" down"));
    setName(handle_, QStringLiteral("Reorder ") + member_.name);
    handle_->setToolTip(at < 0 ? QStringLiteral("Listed by its Deck ID — change the Deck ID to move it")
                            : !placed.isEmpty()
                            ? QStringLiteral("Rack order, among the decks that have no Deck ID")
                            : QStringLiteral("Rack order — the list order is the order commands "
                                             "fan out in"));
    setName(menu_, QStringLiteral("More actions for ") + member_.name);
    open_->setInk(SystemColors::current(SystemColor::tertiaryLabel));
    menu_->setInk(SystemColors::current(SystemColor::tertiaryLabel));
    open_->setToolTip(QStringLiteral("Open ") + member_.name);
    setName(open_, QStringLiteral("Open ") + member_.name);

    const std::optional<QString> payload = free.size() < 2 || placed.contains(member_.id)
        ? std::nullopt
        : std::optional(member_.id.toString(QUuid::WithoutBraces).toUpper());
    const QUuid id = member_.id;
    drag_->set(payload, [this, id](const QUuid &dropped) {
        const qsizetype target = view_.freeIDs().indexOf(id);
        return target >= 0 && view_.moveFree(dropped, int(target));
    });
}

// Most rows never open their menu: it is made when the button is first pressed.
void GroupMemberRow::ensureMenu()
{
    if (menu_->menu())
        return;
    menu_->setMenu(new QMenu(menu_));
    connect(menu_->menu(), &QMenu::aboutToShow, this, &GroupMemberRow::fillMenu);
}

bool GroupMemberRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == menu_ && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        ensureMenu();
    return QWidget::eventFilter(watched, event);
}

void GroupMemberRow::fillMenu()
{
    QMenu *menu = menu_->menu();
    menu->clear();
    for (const DeviceGroupView::MenuItem &item : view_.memberMenuItems(member_)) {
        switch (item.kind) {
        case DeviceGroupView::MenuItem::Kind::divider:
            menu->addSeparator();
            break;
        case DeviceGroupView::MenuItem::Kind::line:
            menu->addAction(item.title)->setEnabled(false);
            break;
        case DeviceGroupView::MenuItem::Kind::item: {
            QAction *action = item.symbol.isEmpty()
                ? menu->addAction(item.title)
                : menu->addAction(SymbolIcon::icon(item.symbol, SystemColors::current(VTColor::fault)),
                                  item.title);
            action->setEnabled(item.enabled);
            const auto run = item.run;
            connect(action, &QAction::triggered, this, [run] {
                if (run)
                    run();
            });
            break;
        }
        }
    }
}

void GroupMemberRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!first_)
        painter.fillRect(QRect(0, 0, width(), 1), DesignEnv::current().color(SystemColor::separator));
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(SystemColors::current(SystemColor::accent), 1.5));
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 2, -1, -2), 6, 6);
    }
}

void GroupMemberRow::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        view_.open(member_.id);
    QWidget::mouseReleaseEvent(event);
}

void GroupMemberRow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        view_.open(member_.id);
        return;
    }
    if (event->key() == Qt::Key_Menu) {
        ensureMenu();
        menu_->showMenu();
        return;
    }
    QWidget::keyPressEvent(event);
}
