#include "ui/offload/OffloadRunCard.h"

#include "control/RouterController.h"
#include "routelog/ActivityLog.h"
#include "routelog/ActivityLogBeacon.h"
#include "ui/deck/DriveCapacityBar.h"
#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/design/VTForeground.h"
#include "ui/offload/HyperDeckTransportView.h"
#include "ui/offload/OffloadDetailLine.h"
#include "ui/offload/OffloadFolderLookup.h"
#include "ui/offload/OffloadStyle.h"
#include "ui/offload/TransferBar.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace OffloadStyle;
using OffloadTexts::Ink;

namespace {

const QString verifyHelp = QStringLiteral("Read every clip back off the deck AND off the server and compare "
                                          "the bytes, so clips copied earlier can be "
                                          "verified. This is what the safe Erase on the deck's own panel "
                                          "asks for. It reads both copies in full, so it "
                                          "takes about twice as long as the original transfer.");
const QString logHelp =
    QStringLiteral("Everything that has failed — clips, decks, erases and the server — with what "
                   "each one said, kept across launches");

QPushButton *button(const QString &text, const QString &symbol, QWidget *parent)
{
    auto *made = new QPushButton(SymbolIcon::icon(symbol), text, parent);
    made->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return made;
}

QToolButton *symbolButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *made = new QToolButton(parent);
    made->setIcon(SymbolIcon::icon(symbol));
    made->setAccessibleName(name);
    made->setMinimumWidth(20);
    return made;
}

void setTip(QWidget *view, const QString &tip)
{
    if (view->toolTip() != tip)
        view->setToolTip(tip);
}

// A badge: its text colour and rounded fill in one style sheet (a sheet overrides the palette),
// set only when they change.
void setBadgeLook(QLabel *badge, const QColor &text, const QColor &fill, int radius)
{
    const QString sheet = QStringLiteral("border-radius: %1px; color: %2; background: rgba(%3,%4,%5,%6);")
                              .arg(radius)
                              .arg(text.name(QColor::HexArgb))
                              .arg(fill.red())
                              .arg(fill.green())
                              .arg(fill.blue())
                              .arg(fill.alphaF(), 0, 'f', 3);
    if (badge->styleSheet() != sheet)
        badge->setStyleSheet(sheet);
}

QLabel *tenGigBadge(QWidget *parent)
{
    QFont tight = OffloadStyle::font(9, QFont::Bold);
    tight.setLetterSpacing(QFont::AbsoluteSpacing, 0.5);
    QLabel *badge = label(QStringLiteral("10G"), tight, parent);
    badge->setContentsMargins(5, 1, 5, 1);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    badge->setAccessibleName(QStringLiteral("Ten gigabit link from this computer"));
    return badge;
}

// The online colour itself on a capsule of it.
void showTenGig(QLabel *badge)
{
    const QColor online = OffloadStyle::color(Ink::online, {});
    const QColor ground = SystemColors::current(SystemColor::windowBackground);
    setBadgeLook(badge, online, Contrast::fillUnder(online, VTColor::withAlpha(online, 0.15), ground),
                 badge->sizeHint().height() / 2);
}

QHBoxLayout *row(QWidget *parent, int spacing)
{
    auto *layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

OffloadRunCard::OffloadRunCard(HyperDeckTransportView &panel, QWidget *parent)
    : QWidget(parent)
    , panel_(panel)
    , headline_(label(QString(), OffloadStyle::font(22, QFont::DemiBold), this))
    , folderLookup_(new OffloadFolderLookup(this))
{
    setObjectName(QStringLiteral("offloadRunCard"));
    connect(folderLookup_, &OffloadFolderLookup::changed, this, [this] {
        if (popup_ && popup_->isVisible())
            fillDetails(panel_.snapshot());
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    column->addWidget(buildHeadline());
    column->addWidget(buildAmounts());
    bar_ = new TransferBar(this);
    column->addWidget(bar_);
    column->addWidget(buildDestination());
    column->addWidget(buildControls());
    // The compact layout spaces the destination lines and stacks the controls at once, not at the
    // engine's next report.
    connect(new EnvWatcher(this, EnvKey::vtPhoneLayout), &EnvWatcher::changed, this,
            [this] { show(panel_.snapshot()); });
}

void OffloadRunCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    VTCard::paint(painter, QRectF(rect()), 14, DesignEnv::current());
}

QWidget *OffloadRunCard::buildHeadline()
{
    auto *line = new QWidget(this);
    auto *layout = row(line, 14);
    headline_->setWordWrap(true);
    headline_->setAccessibleDescription(QStringLiteral("Heading"));
    layout->addWidget(headline_, 1, Qt::AlignTop);
    clock_ = new QWidget(line);
    auto *stack = new QVBoxLayout(clock_);
    stack->setSpacing(0);
    clockBig_ = label(QString(), OffloadStyle::font(17, QFont::DemiBold), clock_);
    clockBig_->setObjectName(QStringLiteral("offloadClock"));
    legend_ = label(QString(), QFont(), clock_);
    vtLegendStyle(legend_);
    stack->addWidget(clockBig_, 0, Qt::AlignRight);
    stack->addWidget(legend_, 0, Qt::AlignRight);
    // The clock's first line sits on the headline's first baseline; both fonts are of fixed size.
    const int lower = QFontMetrics(headline_->font()).ascent() - QFontMetrics(clockBig_->font()).ascent();
    stack->setContentsMargins(0, std::max(0, lower), 0, 0);
    clock_->setToolTip(
        QStringLiteral("Time to finish copying and reading back on every deck that can move, at each "
                       "deck's own measured rate. The run ends when the slowest deck ends. Decks that "
                       "are held are not counted."));
    layout->addWidget(clock_, 0, Qt::AlignTop);
    return line;
}

QWidget *OffloadRunCard::buildAmounts()
{
    amounts_ = new QWidget(this);
    auto *layout = row(amounts_, 6);
    support_ = label(QString(), Font::vtNumeric(), amounts_);
    vtForeground(support_, SystemColor::secondaryLabel);
    supportDot_ = label(QStringLiteral("·"), Font::vtFootnote(), amounts_);
    vtForeground(supportDot_, SystemColor::tertiaryLabel);
    census_ = new QWidget(amounts_);
    auto *census = row(census_, 6);
    QFont medium = Font::vtNumeric();
    medium.setWeight(QFont::Medium);
    copied_ = label(QString(), medium, census_);
    auto *dot = label(QStringLiteral("·"), medium, census_);
    vtForeground(dot, SystemColor::tertiaryLabel);
    failedZero_ = label(QStringLiteral("Failed 0"), medium, census_);
    vtForeground(failedZero_, SystemColor::secondaryLabel);
    failed_ = buildFailedButton(census_);
    census->addWidget(copied_);
    census->addWidget(dot);
    census->addWidget(failedZero_);
    census->addWidget(failed_);
    layout->addWidget(support_);
    layout->addWidget(supportDot_);
    layout->addWidget(census_);
    layout->addStretch(1);
    return amounts_;
}

// "Failed <count>" between its mark and a chevron that says it leads somewhere.
QPushButton *OffloadRunCard::buildFailedButton(QWidget *parent)
{
    auto *made = new QPushButton(parent);
    made->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto *face = row(made, 4);
    face->setContentsMargins(8, 2, 8, 2);
    face->setSizeConstraint(QLayout::SetMinimumSize); // the button is as wide as its label
    QFont medium = Font::vtNumeric();
    medium.setWeight(QFont::Medium);
    failedText_ = label(QString(), medium, made);
    failedSymbols_ = {new SymbolView(QStringLiteral("xmark.octagon.fill"), 11, SystemColor::red, made),
                      new SymbolView(QStringLiteral("chevron.right"), 8, SystemColor::red, made)};
    face->addWidget(failedSymbols_.first());
    face->addWidget(failedText_);
    face->addWidget(failedSymbols_.last());
    for (QWidget *part : QList<QWidget *>{failedText_, failedSymbols_.first(), failedSymbols_.last()})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    made->setToolTip(QStringLiteral("Open the first deck with a failed clip"));
    made->setAccessibleDescription(QStringLiteral("Shows the clips that failed"));
    connect(made, &QPushButton::clicked, &panel_, &HyperDeckTransportView::openFirstFailedDeck);
    return made;
}

QWidget *OffloadRunCard::buildDestination()
{
    auto *block = new QWidget(this);
    block->setObjectName(QStringLiteral("offloadDestination"));
    block->setAccessibleName(QStringLiteral("Destination"));
    destinationColumn_ = new QVBoxLayout(block);
    destinationColumn_->setContentsMargins(0, 0, 0, 0);
    destinationLine_ = new QBoxLayout(QBoxLayout::LeftToRight);
    destinationLine_->setSpacing(6);
    destinationColumn_->addLayout(destinationLine_);
    facts_ = buildFacts(block);
    buttons_ = buildDestinationButtons(block);
    footnote_ = label(QStringLiteral("Nothing can be copied until this points somewhere."),
                      Font::vtFootnote(), block);
    footnote_->setWordWrap(true);
    vtForeground(footnote_, SystemColor::secondaryLabel);
    destinationColumn_->addWidget(footnote_);
    arrangeDestination(EnvScope::vtPhoneLayout(this));
    connect(new EnvWatcher(this, EnvKey::vtPhoneLayout), &EnvWatcher::changed, this,
            [this](const QVariant &phone) { arrangeDestination(phone.toBool()); });
    return block;
}

QWidget *OffloadRunCard::buildFacts(QWidget *parent)
{
    auto *facts = new QWidget(parent);
    auto *layout = row(facts, 6);
    QFont medium = Font::vtFootnote();
    medium.setWeight(QFont::Medium);
    stateSymbol_ = new SymbolView(QStringLiteral("circle.dotted"), 12, SystemColor::secondaryLabel, facts);
    stateText_ = label(QString(), medium, facts);
    badge_ = label(QString(), OffloadStyle::font(10, QFont::DemiBold), facts);
    badge_->setContentsMargins(5, 1, 5, 1);
    badge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    whereName_ = label(QString(), medium, facts);
    whereDot_ = label(QStringLiteral("·"), medium, facts);
    vtForeground(whereDot_, SystemColor::tertiaryLabel);
    // Cut at the head, so the end of the path stays visible at whatever width the line gives; it
    // is the one fact that gives way when the line is short.
    whereAddress_ = new VTElidedLabel(Qt::ElideLeft, facts);
    whereAddress_->setFont(monospaced(10));
    whereAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    room_ = label(QString(), OffloadStyle::font(10, QFont::Normal), facts);
    tenGig_ = tenGigBadge(facts);
    wifi_ = new SymbolView(QStringLiteral("wifi"), 12, SystemColor::orange, facts);
    for (QWidget *w : QList<QWidget *>{stateSymbol_, stateText_, badge_, whereName_, whereDot_, whereAddress_,
                                       room_, tenGig_, wifi_})
        layout->addWidget(w);
    layout->addStretch(1);
    return facts;
}

QWidget *OffloadRunCard::buildDestinationButtons(QWidget *parent)
{
    auto *buttons = new QWidget(parent);
    auto *layout = row(buttons, 6);
    connect_ = button(QStringLiteral("Connect"), QStringLiteral("bolt.horizontal"), buttons);
    connect_->setToolTip(QStringLiteral("Try the server again — mounts the share if it is not mounted"));
    connect(connect_, &QPushButton::clicked, this, [this] { panel_.send(QStringLiteral("connect")); });
    destination_ = new QToolButton(buttons);
    destination_->setPopupMode(QToolButton::MenuButtonPopup);
    destination_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    auto *destinationMenu = new QMenu(destination_);
    destination_->setMenu(destinationMenu);
    connect(destinationMenu, &QMenu::aboutToShow, this, &OffloadRunCard::fillDestinationMenu);
    connect(destination_, &QToolButton::clicked, this, [this] {
        const OffloadSnapshot &s = panel_.snapshot();
        if (!s.mountWantedNow())
            panel_.presentFolderPanel();
        else if (s.destinationStatus != u"checking…")
            panel_.send(QStringLiteral("connect"));
    });
    details_ = symbolButton(QStringLiteral("info.circle"), QStringLiteral("Destination details"), buttons);
    details_->setAutoRaise(true);
    details_->setMinimumSize(28, 28);
    details_->setToolTip(QStringLiteral("Where the footage is going, in full"));
    connect(details_, &QToolButton::clicked, this, &OffloadRunCard::openDetails);
    layout->addWidget(connect_);
    layout->addWidget(destination_);
    layout->addWidget(details_);
    return buttons;
}

// Wide: the facts and then the buttons on one line. Compact: the facts on a line of their own and
// the buttons below them at the trailing edge.
void OffloadRunCard::arrangeDestination(bool phone)
{
    if (destinationPhone_ == phone)
        return;
    destinationPhone_ = phone;
    while (QLayoutItem *item = destinationLine_->takeAt(0))
        delete item;
    destinationColumn_->setSpacing(phone ? 6 : 2);
    destinationLine_->setDirection(phone ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    if (phone) {
        destinationLine_->addWidget(facts_);
        destinationLine_->addWidget(buttons_, 0, Qt::AlignRight);
    } else {
        destinationLine_->addWidget(facts_, 1);
        destinationLine_->addSpacing(8);
        destinationLine_->addWidget(buttons_);
    }
}

QWidget *OffloadRunCard::buildControls()
{
    auto *bar = new QWidget(this);
    controls_ = new QBoxLayout(QBoxLayout::LeftToRight, bar);
    controls_->setContentsMargins(0, 0, 0, 0);
    runGroup_ = new QWidget(bar);
    houseGroup_ = new QWidget(bar);
    auto *run = row(runGroup_, 10);
    auto *house = row(houseGroup_, 10);
    pause_ = button(QStringLiteral("Pause"), QStringLiteral("pause.fill"), runGroup_);
    connect(pause_, &QPushButton::clicked, this, [this] { panel_.send(QStringLiteral("pause")); });
    resume_ = button(QStringLiteral("Resume"), QStringLiteral("play.fill"), runGroup_);
    connect(resume_, &QPushButton::clicked, this, [this] { panel_.send(QStringLiteral("resume")); });
    stop_ = button(QStringLiteral("Stop"), QStringLiteral("xmark.circle"), runGroup_);
    connect(stop_, &QPushButton::clicked, &panel_, &HyperDeckTransportView::askStop);
    queue_ = new QToolButton(runGroup_);
    queue_->setPopupMode(QToolButton::MenuButtonPopup);
    queue_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    queue_->setIcon(SymbolIcon::icon(QStringLiteral("arrow.up.circle.fill")));
    auto *queueMenu = new QMenu(queue_);
    queue_->setMenu(queueMenu);
    connect(queueMenu, &QMenu::aboutToShow, this, &OffloadRunCard::fillQueueMenu);
    connect(queue_, &QToolButton::clicked, &panel_, &HyperDeckTransportView::transferAllOrSelected);
    select_ = buildSelectMenu(runGroup_);
    verify_ = button(QStringLiteral("Verify on Server"), QStringLiteral("checkmark.shield"), bar);
    verify_->setToolTip(verifyHelp);
    connect(verify_, &QPushButton::clicked, this, [this] { panel_.send(QStringLiteral("verify")); });
    log_ = button(QString(), QStringLiteral("exclamationmark.bubble.fill"), houseGroup_);
    log_->setToolTip(logHelp);
    connect(log_, &QPushButton::clicked, &panel_, &HyperDeckTransportView::showLog);
    refresh_ = symbolButton(QStringLiteral("arrow.clockwise"),
                            QStringLiteral("Refresh deck and server listings"), houseGroup_);
    refresh_->setToolTip(QStringLiteral("Refresh deck and server listings"));
    connect(refresh_, &QToolButton::clicked, this, [this] { panel_.send(QStringLiteral("refresh")); });
    more_ = symbolButton(QStringLiteral("ellipsis.circle"), QStringLiteral("More"), houseGroup_);
    more_->setToolTip(QStringLiteral("Checks, the Log, and copying again"));
    more_->setPopupMode(QToolButton::InstantPopup);
    vtNoMenuIndicator(more_);
    auto *moreMenu = new QMenu(more_);
    more_->setMenu(moreMenu);
    connect(moreMenu, &QMenu::aboutToShow, this, &OffloadRunCard::fillMoreMenu);
    for (QWidget *w : QList<QWidget *>{pause_, resume_, stop_, queue_, select_})
        run->addWidget(w);
    for (QWidget *w : QList<QWidget *>{log_, refresh_, more_})
        house->addWidget(w);
    bar->setMinimumHeight(34);
    arrangeControls();
    // The compact layout and the accessibility text sizes change the bar's arrangement.
    connect(new EnvWatcher(this, EnvKey::vtPhoneLayout), &EnvWatcher::changed, this,
            &OffloadRunCard::arrangeControls);
    connect(&TypeScale::shared(), &TypeScale::changed, this, &OffloadRunCard::arrangeControls);
    return bar;
}

QToolButton *OffloadRunCard::buildSelectMenu(QWidget *parent)
{
    auto *made = new QToolButton(parent);
    made->setPopupMode(QToolButton::InstantPopup);
    made->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    made->setIcon(SymbolIcon::icon(QStringLiteral("calendar")));
    made->setText(QStringLiteral("Select…"));
    made->setToolTip(QStringLiteral(
        "Tick the clips recorded in a given stretch, then send them with the button beside this"));
    auto *menu = new QMenu(made);
    using R = HyperDeckTransportView::DateRange;
    const QList<std::pair<QString, R>> ranges{{QStringLiteral("Today"), R::today},
                                              {QStringLiteral("Yesterday and Today"), R::yesterdayAndToday},
                                              {QStringLiteral("Last 7 Days"), R::lastSevenDays},
                                              {QString(), R::nothing},
                                              {QStringLiteral("Everything Not on the Server"), R::everything},
                                              {QStringLiteral("Nothing"), R::nothing}};
    for (const auto &[title, range] : ranges) {
        if (title.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        connect(menu->addAction(vtLiteralMnemonics(title)), &QAction::triggered, this,
                [this, range] { panel_.selectByDate(range); });
    }
    made->setMenu(menu);
    return made;
}

// Accessibility text sizes: one column of the run controls, Verify and the housekeeping
// controls, at the leading edge. Compact: the run controls, then Verify and the housekeeping
// controls at the two ends of a second row. Otherwise all of it on one row.
void OffloadRunCard::arrangeControls()
{
    const Arrangement arrangement = TypeScale::shared().isAccessibilitySize() ? Arrangement::column
        : EnvScope::vtPhoneLayout(this)                                       ? Arrangement::twoRows
                                                                              : Arrangement::oneRow;
    if (controlsArrangement_ == arrangement)
        return;
    controlsArrangement_ = arrangement;
    while (QLayoutItem *item = controls_->takeAt(0))
        delete item;
    const bool wide = arrangement == Arrangement::oneRow;
    for (QWidget *group : {runGroup_, houseGroup_})
        group->layout()->setSpacing(wide ? 10 : 8);
    controls_->setSpacing(wide ? 10 : 8);
    controls_->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    if (arrangement == Arrangement::oneRow) {
        controls_->addWidget(runGroup_);
        controls_->addWidget(verify_);
        controls_->addStretch(1);
        controls_->addWidget(houseGroup_);
        return;
    }
    controls_->addWidget(runGroup_, 0, Qt::AlignLeft);
    if (arrangement == Arrangement::column) {
        controls_->addWidget(verify_, 0, Qt::AlignLeft);
        controls_->addWidget(houseGroup_, 0, Qt::AlignLeft);
        return;
    }
    auto *second = new QHBoxLayout;
    second->setSpacing(8);
    second->addWidget(verify_);
    second->addStretch(1);
    second->addWidget(houseGroup_);
    controls_->addLayout(second);
}

qint64 OffloadRunCard::failureCount() const
{
    return ActivityLog::shared().failureCount();
}

void OffloadRunCard::show(const OffloadSnapshot &s)
{
    setText(headline_, OffloadTexts::headline(s, panel_.stopping()));
    const bool clock = s.running() && !s.stalledSeconds();
    OffloadStyle::setVisible(clock_, clock);
    if (clock) {
        setText(clockBig_, OffloadTexts::clockBig(s));
        setText(legend_, OffloadTexts::estimateLegend(s));
        clock_->setAccessibleName(OffloadTexts::clockSpoken(s));
    }
    showAmounts(s);
    OffloadStyle::setVisible(bar_, s.running() || s.paused());
    bar_->setValues(
        TransferBar::Values{s.bytesDone, s.bytesTotal, s.running(), false, s.checkDone, s.checkTotal});
    arrangeDestination(EnvScope::vtPhoneLayout(this));
    showDestination(s);
    showControls(s);
    if (popup_ && popup_->isVisible())
        fillDetails(s);
}

void OffloadRunCard::showAmounts(const OffloadSnapshot &s)
{
    const auto support = OffloadTexts::supportLine(s);
    const bool census = s.filesDone > 0 || s.filesFailed > 0;
    OffloadStyle::setVisible(amounts_, support || census);
    OffloadStyle::setVisible(support_, support.has_value());
    setText(support_, support.value_or(QString()));
    OffloadStyle::setVisible(supportDot_, support && census);
    OffloadStyle::setVisible(census_, census);
    setText(copied_, QStringLiteral("Copied %1").arg(s.filesDone));
    setInk(copied_, textInk(Ink::online, {}));
    OffloadStyle::setVisible(failedZero_, s.filesFailed < 1);
    OffloadStyle::setVisible(failed_, s.filesFailed >= 1);
    const QString failed = QStringLiteral("Failed %1").arg(s.filesFailed);
    setText(failedText_, failed);
    if (failed_->accessibleName() != failed)
        failed_->setAccessibleName(failed);
    const QColor fault = textInk(Ink::fault, {});
    setInk(failedText_, fault);
    for (SymbolView *symbol : failedSymbols_)
        OffloadStyle::setSymbol(symbol, symbol->symbol(), fault);
}

void OffloadRunCard::showDestination(const OffloadSnapshot &s)
{
    const OffloadTexts::Mark state = OffloadTexts::destinationState(s);
    OffloadStyle::setSymbol(stateSymbol_, state.symbol, textInk(state.ink, {}));
    setText(stateText_, state.label);
    setInk(stateText_, textInk(state.ink, {}));
    setTip(stateText_,
           state.label == u"Not mounted" || state.label == u"Not connected" ? s.destinationStatus
                                                                            : QString());
    OffloadStyle::setVisible(badge_, !s.serverKindBadge.isEmpty());
    setText(badge_, s.serverKindBadge);
    const DesignEnv env = DesignEnv::current();
    setBadgeLook(badge_, env.color(SystemColor::secondaryLabel),
                 env.color(SystemColor::quaternaryLabel, 0.35), 7);
    setTip(badge_, s.serverKind);
    badge_->setAccessibleName(QStringLiteral("Connected by ") + s.serverKind);
    const bool where = !s.serverURL.isEmpty();
    const QString address = s.destinationPath.isEmpty() ? s.serverURL : s.destinationPath;
    OffloadStyle::setVisible(whereName_, where && !s.destinationPath.isEmpty());
    OffloadStyle::setVisible(whereDot_, where && !s.destinationPath.isEmpty());
    OffloadStyle::setVisible(whereAddress_, where);
    setText(whereName_, s.destinationName());
    if (whereAddress_->fullText() != address) {
        whereAddress_->setFullText(address);
        whereAddress_->setWholeToolTip(address);
        vtCopyableAddress(whereAddress_, address);
    }
    vtForeground(whereAddress_, SystemColor::secondaryLabel);
    OffloadStyle::setVisible(room_, s.destinationStatus == u"reachable");
    setText(room_, OffloadTexts::freeSpaceText(s));
    setInk(room_, textInk(OffloadTexts::freeSpaceInk(s), {}));
    setTip(room_, OffloadTexts::freeSpaceTip(s));
    OffloadStyle::setVisible(tenGig_, s.everyLinkIsTenGig());
    showTenGig(tenGig_);
    OffloadStyle::setVisible(wifi_, s.onWireless);
    OffloadStyle::setSymbol(wifi_, QStringLiteral("wifi"), textInk(Ink::warning, {}));
    wifi_->setToolTip(s.linkPhrase());
    wifi_->setAccessibleName(QStringLiteral("On Wi-Fi. ") + s.linkPhrase());

    const bool checking = s.destinationStatus == u"checking…";
    OffloadStyle::setVisible(
        connect_, s.destinationStatus != u"reachable" && !(s.serverMountable && s.serverMount.isEmpty()));
    connect_->setText(checking ? QStringLiteral("Connecting…") : QStringLiteral("Connect"));
    connect_->setEnabled(!checking);
    connect_->setAccessibleName(checking ? QStringLiteral("Connecting to the server")
                                         : QStringLiteral("Connect to the server"));
    const bool mount = s.mountWantedNow();
    const QString text = !mount ? QStringLiteral("Choose Folder…")
        : checking              ? QStringLiteral("Mounting…")
                                : QStringLiteral("Mount Folder…");
    if (destination_->text() != text) {
        destination_->setText(text);
        destination_->setIcon(
            SymbolIcon::icon(mount ? QStringLiteral("externaldrive.badge.plus") : QStringLiteral("folder")));
    }
    // With nothing set, choosing a folder is the one thing to do next: the accent-filled style.
    const bool prominent = s.serverURL.isEmpty();
    if (destination_->property("vtProminent") != QVariant(prominent)) {
        destination_->setProperty("vtProminent", prominent);
        destination_->setPalette(QPalette()); // the accent fill goes with the prominence
        vtGlassButtonStyle(destination_, prominent, prominent ? SystemColor::accent : SystemColor::label);
    }
    destination_->setEnabled(!(s.busy() && !mount));
    setTip(destination_,
           mount ? QStringLiteral("Mount the share with the saved sign-in, so clips can land in it")
               : s.busy()
               ? QStringLiteral("Not while a transfer or an erase is running")
               : QStringLiteral("Point this offload at a mounted folder — a mounted folder needs no "
                                "sign-in. The menu holds the server and sign-in."));
    OffloadStyle::setVisible(footnote_, s.serverURL.isEmpty());
}

void OffloadRunCard::showControls(const OffloadSnapshot &s)
{
    const bool running = s.running(), paused = s.paused(), idle = !running && !paused;
    arrangeControls();
    for (QAbstractButton *main : QList<QAbstractButton *>{pause_, resume_, queue_})
        vtFilledButton(main, panel_.accent());
    OffloadStyle::setVisible(pause_, running);
    OffloadStyle::setVisible(resume_, paused);
    OffloadStyle::setVisible(stop_, running || paused);
    stop_->setText(panel_.stopping() ? QStringLiteral("Stopping…") : QStringLiteral("Stop"));
    stop_->setEnabled(!panel_.stopping());
    setInk(stop_, textInk(Ink::fault, {}));
    OffloadStyle::setVisible(queue_, idle);
    OffloadStyle::setVisible(select_, idle);
    const int selected = panel_.selectedCount();
    if (queue_->text() != OffloadTexts::queueLabel(selected))
        queue_->setText(OffloadTexts::queueLabel(selected));
    // Transfer All with nothing read to move would do nothing visible; the button stays enabled
    // for its menu while Copy Everything Again has landed clips to copy.
    const bool acts = selected > 0 || s.outstandingCount() > 0 || s.landedCount() > 0;
    setTip(queue_, acts ? OffloadTexts::queueHelp(selected) : OffloadTexts::nothingToQueue());
    // Nothing can be queued to a destination that is not there; the card says so beside it.
    queue_->setEnabled(!s.decks.isEmpty() && !s.serverURL.isEmpty() && acts);
    select_->setEnabled(!s.decks.isEmpty());
    OffloadStyle::setVisible(verify_, idle && s.anythingToVerify());
    verify_->setEnabled(!s.decks.isEmpty());
    const qint64 failures = failureCount();
    OffloadStyle::setVisible(log_, failures >= 1);
    log_->setText(QStringLiteral("Log (%1)").arg(failures));
    refresh_->setEnabled(s.listingDecks().isEmpty());
}

void OffloadRunCard::fillQueueMenu()
{
    const OffloadSnapshot &s = panel_.snapshot();
    QMenu *menu = queue_->menu();
    menu->clear();
    QAction *again = menu->addAction(SymbolIcon::icon(QStringLiteral("arrow.counterclockwise")),
                                     QStringLiteral("Copy Everything Again…"));
    // It copies over what has already landed.
    vtDestructiveAction(again);
    again->setEnabled(!s.decks.isEmpty() && s.landedCount() > 0);
    connect(again, &QAction::triggered, this, [this] { panel_.askRecopy(std::nullopt); });
    if (s.landedCount() == 0) {
        const QString why =
            QStringLiteral("Nothing has landed on the server yet — Transfer All already sends every clip");
        again->setToolTip(why);
        menu->addAction(why)->setEnabled(false);
    }
    menu->setToolTipsVisible(true);
}

void OffloadRunCard::fillMoreMenu()
{
    const OffloadSnapshot &s = panel_.snapshot();
    QMenu *menu = more_->menu();
    menu->clear();
    QAction *check =
        menu->addAction(SymbolIcon::icon(QStringLiteral("checklist")), QStringLiteral("Check What Landed"));
    check->setEnabled(!s.decks.isEmpty() && !s.running());
    check->setToolTip(
        QStringLiteral("Count what is on the server for every deck, by name and size. Reads no files, so "
                       "it is quick — and it is not a content check."));
    connect(check, &QAction::triggered, this, [this] { panel_.send(QStringLiteral("check")); });
    QAction *verify = menu->addAction(SymbolIcon::icon(QStringLiteral("checkmark.shield")),
                                      QStringLiteral("Verify on Server"));
    verify->setEnabled(!s.decks.isEmpty() && !s.running() && s.anythingToVerify());
    verify->setToolTip(s.anythingToVerify() ? verifyHelp
                                            : QStringLiteral("Nothing is waiting to be verified"));
    connect(verify, &QAction::triggered, this, [this] { panel_.send(QStringLiteral("verify")); });
    if (!s.anythingToVerify())
        menu->addAction(QStringLiteral("Nothing is waiting to be verified"))->setEnabled(false);
    menu->addSeparator();
    const qint64 failures = failureCount();
    QAction *log = failures > 0
        ? menu->addAction(SymbolIcon::icon(QStringLiteral("exclamationmark.bubble.fill")),
                          QStringLiteral("Log (%1)").arg(failures))
        : menu->addAction(SymbolIcon::icon(QStringLiteral("text.append")), QStringLiteral("Log"));
    log->setToolTip(logHelp);
    connect(log, &QAction::triggered, &panel_, &HyperDeckTransportView::showLog);
    menu->setToolTipsVisible(true);
}

void OffloadRunCard::fillDestinationMenu()
{
    const OffloadSnapshot &s = panel_.snapshot();
    QMenu *menu = destination_->menu();
    menu->clear();
    QAction *connectItem = menu->addAction(SymbolIcon::icon(QStringLiteral("bolt.horizontal")),
                                           QStringLiteral("Connect to Server"));
    connectItem->setEnabled(s.destinationStatus != u"reachable" && s.destinationStatus != u"checking…");
    connect(connectItem, &QAction::triggered, this, [this] { panel_.send(QStringLiteral("connect")); });
    menu->addSeparator();
    QAction *signIn = menu->addAction(SymbolIcon::icon(QStringLiteral("network")),
                                      QStringLiteral("Server Address and Sign-in…"));
    signIn->setEnabled(!s.busy());
    connect(signIn, &QAction::triggered, &panel_, &HyperDeckTransportView::editDevice);
}

void OffloadRunCard::openDetails()
{
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("destinationDetails"));
        popup_->setFrameShape(QFrame::StyledPanel);
        popup_->setFixedWidth(420);
        popup_->setAccessibleName(QStringLiteral("Destination details"));
        new QVBoxLayout(popup_);
    }
    folderLookup_->refresh();
    fillDetails(panel_.snapshot());
    popup_->adjustSize();
    const QPoint below =
        details_->mapToGlobal(QPoint(details_->width() - popup_->width(), details_->height()));
    popup_->move(below);
    popup_->show();
}

namespace {

struct DetailRow {
    QString name;
    QString value;
    bool mono = false;
    bool copyable = false;
};

QList<DetailRow> detailRows(const OffloadSnapshot &s)
{
    QList<DetailRow> rows;
    if (s.serverURL.isEmpty())
        return rows;
    if (!s.serverKind.isEmpty())
        rows.append({QStringLiteral("Kind"), s.serverKind, false, false});
    rows.append({QStringLiteral("Address"), s.serverURL, true, true});
    if (s.serverMountable)
        rows.append({QStringLiteral("Mounted at"),
                     s.serverMount.isEmpty() ? QStringLiteral("Not mounted") : s.serverMount, true,
                     !s.serverMount.isEmpty()});
    if (!s.destinationPath.isEmpty())
        rows.append({QStringLiteral("Clips land in"), s.destinationPath, true, true});
    return rows;
}

std::optional<DriveCapacity> detailCapacity(const OffloadSnapshot &s)
{
    if (s.serverURL.isEmpty() || !s.destinationFree || !s.destinationTotal || *s.destinationTotal < 1 ||
        *s.destinationFree < 0)
        return std::nullopt;
    return DriveCapacity{*s.destinationFree, *s.destinationTotal};
}

// The folder to open: a local landing path, else the share's mount point; never a file, which the
// desktop would open with its application.
QString detailTarget(const OffloadSnapshot &s)
{
    return s.destinationPath.startsWith(u'/') ? s.destinationPath : s.serverMount;
}

// What decides which parts the popover has; the texts inside them are updated in place.
QString detailShape(const OffloadSnapshot &s, const QString &folder)
{
    QStringList parts;
    for (const DetailRow &row : detailRows(s))
        parts << row.name + (row.mono ? u'm' : u'-') + (row.copyable ? u'c' : u'-');
    const bool link = !s.serverURL.isEmpty() && !s.linkPhrase().isEmpty();
    parts << (detailCapacity(s) ? QStringLiteral("bar") : QString())
          << (link ? QStringLiteral("link") + (s.onWireless ? u'w' : u'-') +
                      (s.everyLinkIsTenGig() ? u't' : u'-')
                   : QString())
          << (folder.isEmpty() ? QString() : QStringLiteral("open"));
    return parts.join(u'|');
}

void showDetailValue(VTElidedLabel *shown, QWidget *line, const DetailRow &row)
{
    if (shown->fullText() == row.value)
        return;
    shown->setFullText(row.value);
    shown->setWholeToolTip(row.value);
    if (row.copyable)
        vtCopyableAddress(shown, row.value);
    line->setAccessibleName(row.name + QStringLiteral(": ") + row.value);
}

} // namespace

// The popover keeps its widgets while the engine reports: an open "Copy …" menu, a selection and
// the keyboard stay where they are. Only a change in which parts it has builds it again.
void OffloadRunCard::fillDetails(const OffloadSnapshot &s)
{
    // Never asked of the file system here: a share that stops answering would stall the window.
    detailFolder_ = folderLookup_->folder(detailTarget(s));
    const QString shape = detailShape(s, detailFolder_);
    if (shape != detailShape_) {
        detailShape_ = shape;
        buildDetails(s);
        return;
    }
    const QList<DetailRow> rows = detailRows(s);
    for (qsizetype i = 0; i < rows.size() && i < detailValues_.size(); ++i)
        showDetailValue(detailValues_.at(i), detailValues_.at(i)->parentWidget(), rows.at(i));
    if (detailBar_)
        if (const auto capacity = detailCapacity(s); capacity && !(detailBar_->capacity() == *capacity))
            detailBar_->setCapacity(*capacity);
    if (detailLink_ && detailLink_->text() != s.linkPhrase()) {
        detailLink_->setText(s.linkPhrase());
        detailLink_->parentWidget()->setAccessibleName(s.linkPhrase());
    }
    if (detailOpen_)
        detailOpen_->setToolTip(QStringLiteral("Open ") + detailTarget(s) +
                                QStringLiteral(" in the file manager"));
}

void OffloadRunCard::buildDetails(const OffloadSnapshot &s)
{
    auto *column = static_cast<QVBoxLayout *>(popup_->layout());
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    while (QLayoutItem *item = column->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    detailValues_.clear();
    detailBar_ = nullptr;
    detailLink_ = nullptr;
    detailOpen_ = nullptr;
    for (const DetailRow &detail : detailRows(s)) {
        auto *line = new OffloadDetailLine(popup_);
        auto *layout = row(line, 8);
        auto *title = label(detail.name, OffloadStyle::font(10, QFont::Normal), line);
        title->setFixedWidth(int(TypeScale::shared().scaled(78)));
        vtForeground(title, SystemColor::tertiaryLabel);
        // Cut in the middle, so both ends of a path stay visible.
        auto *shown = new VTElidedLabel(Qt::ElideMiddle, line);
        shown->setFont(detail.mono ? monospaced(10) : OffloadStyle::font(10, QFont::Normal));
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        showDetailValue(shown, line, detail);
        vtForeground(shown, SystemColor::secondaryLabel);
        layout->addWidget(title, 0, Qt::AlignBaseline);
        layout->addWidget(shown, 0, Qt::AlignBaseline);
        layout->addStretch(1);
        column->addWidget(line);
        detailValues_ << shown;
    }
    if (const auto capacity = detailCapacity(s)) {
        detailBar_ = new DriveCapacityBar(*capacity, popup_);
        column->addWidget(detailBar_);
    }
    if (!s.serverURL.isEmpty() && !s.linkPhrase().isEmpty()) {
        auto *link = new OffloadDetailLine(popup_);
        auto *layout = row(link, 5);
        layout->addWidget(
            new SymbolView(s.onWireless ? QStringLiteral("wifi") : QStringLiteral("cable.connector"), 11,
                           s.onWireless ? SystemColor::orange : SystemColor::secondaryLabel, link));
        detailLink_ = label(s.linkPhrase(), OffloadStyle::font(10, QFont::Normal), link);
        vtForeground(detailLink_, SystemColor::secondaryLabel);
        layout->addWidget(detailLink_);
        if (s.everyLinkIsTenGig()) {
            QLabel *badge = tenGigBadge(link);
            showTenGig(badge);
            layout->addWidget(badge);
        }
        layout->addStretch(1);
        link->setAccessibleName(s.linkPhrase());
        column->addWidget(link);
    } else if (s.serverURL.isEmpty()) {
        auto *note = label(
            QStringLiteral("No destination set yet — nothing can be copied until this points somewhere."),
            Font::vtFootnote(), popup_);
        note->setWordWrap(true);
        vtForeground(note, SystemColor::secondaryLabel);
        column->addWidget(note);
    }
    if (!detailFolder_.isEmpty()) {
        auto *rule = new QFrame(popup_);
        rule->setFrameShape(QFrame::HLine);
        column->addWidget(rule);
        detailOpen_ = button(QStringLiteral("Open in the file manager"), QStringLiteral("folder"), popup_);
        detailOpen_->setToolTip(QStringLiteral("Open ") + detailTarget(s) +
                                QStringLiteral(" in the file manager"));
        connect(detailOpen_, &QPushButton::clicked, this,
                [this] { QDesktopServices::openUrl(QUrl::fromLocalFile(detailFolder_)); });
        column->addWidget(detailOpen_, 0, Qt::AlignLeft);
    }
}

#include "moc_OffloadRunCard.cpp"
