#include "ui/offload/OffloadDeckRow.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/FocusRingView.h"
#include "ui/design/Font.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/design/VTForeground.h"
#include "ui/design/ViewServices.h"
#include "ui/offload/ClipListModel.h"
#include "ui/offload/ClipRowDelegate.h"
#include "ui/offload/DeckRowActions.h"
#include "ui/offload/FoldToggle.h"
#include "ui/offload/HyperDeckTransportView.h"
#include "ui/offload/OffloadDeckChip.h"
#include "ui/offload/OffloadStyle.h"
#include "ui/offload/TransferBar.h"

#include <QDateTime>
#include <QEvent>
#include <QFontMetricsF>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

using namespace OffloadStyle;
using HyperDeckTransferConfig::ClipRow;
using OffloadTexts::Ink;

namespace {

QHBoxLayout *line(QWidget *parent, int spacing)
{
    auto *layout = new QHBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QListView *clipList(ClipListModel *model, ClipRowDelegate *delegate, QWidget *parent)
{
    auto *list = new QListView(parent);
    list->setModel(model);
    list->setItemDelegate(delegate);
    list->setFrameShape(QFrame::NoFrame);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSpacing(1);
    // Rows are measured again at every width: their detail lines wrap.
    list->setResizeMode(QListView::Adjust);
    list->viewport()->setAutoFillBackground(false);
    list->setAccessibleName(QStringLiteral("Clips"));
    return list;
}

// The single line's two arrangements: with the status chip and a wide bar while the verdict
// still has its ideal width beside them, else without the chip and with a narrow bar.
constexpr int wideBar = 120;
constexpr int narrowBar = 80;
constexpr int nameWidth = 150;
constexpr int hostWidth = 108;
constexpr int verdictIdeal = 240;
constexpr int verdictLeast = 60;

// A check made today gives its time alone; an older one its day, named when it is yesterday,
// with the time.
// A deck name gives up to 15% of its size before it is cut.
constexpr double nameLeastScale = 0.85;

QFont deckNameFont(double scale)
{
    QFont font = Font::vtSupport();
    font.setWeight(QFont::Medium);
    if (scale != 1)
        font.setPixelSize(int(std::lround(font.pixelSize() * scale)));
    return font;
}

QString when(double at)
{
    const QDateTime stamp = QDateTime::fromMSecsSinceEpoch(qint64(at * 1000));
    if (stamp.toLocalTime().date() == Clock::now().toLocalTime().date())
        return QLocale().toString(stamp.toLocalTime().time(), QLocale::ShortFormat);
    return HyperDeckTransferConfig::formatStamp(stamp.toUTC().toString(QStringLiteral("yyyyMMddhhmmss")));
}

QLabel *noteLine(QWidget *parent, QLayout *column)
{
    auto *line = OffloadStyle::label(QString(), OffloadStyle::font(10, QFont::Normal), parent);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    line->hide();
    column->addWidget(line);
    return line;
}

// One line of the note in its own look: a problem in the emphasised fault ink, the rest small
// in a quieter colour.
void showNoteLine(QLabel *line, const QString &text, bool problem, OffloadTexts::Ink quiet)
{
    OffloadStyle::setVisible(line, !text.isEmpty());
    if (text.isEmpty())
        return;
    setText(line, text);
    QFont font = problem ? Font::vtFootnote() : OffloadStyle::font(10, QFont::Normal);
    if (problem)
        font.setWeight(QFont::DemiBold);
    if (line->font() != font)
        line->setFont(font);
    setInk(line, problem ? textInk(OffloadTexts::Ink::fault, {}) : color(quiet, {}));
}

} // namespace

OffloadDeckRow::OffloadDeckRow(HyperDeckTransportView &panel, const QString &deckID, QWidget *parent)
    : QWidget(parent)
    , panel_(panel)
    , deckID_(deckID)
    , selectAll_(new QToolButton(this))
    , caret_(new QToolButton(this))
{
    setObjectName(QStringLiteral("deckRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 1, 0, 1);
    column->setSpacing(0);
    // The row's least width is its own: a narrow card moves the progress and actions to a line
    // of their own rather than cut them.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addWidget(buildLine());
    column->addWidget(buildRegion());
    divider_ = new QFrame(this);
    static_cast<QFrame *>(divider_)->setFrameShape(QFrame::HLine);
    static_cast<QFrame *>(divider_)->setFrameShadow(QFrame::Plain);
    divider_->setForegroundRole(QPalette::Mid);
    column->addWidget(divider_);
    // The compact layout and the accessibility text sizes stack the row whatever its width.
    const auto rearrange = [this] {
        QMetaObject::invokeMethod(this, &OffloadDeckRow::arrangeLines, Qt::QueuedConnection);
    };
    connect(new EnvWatcher(this, EnvKey::vtPhoneLayout), &EnvWatcher::changed, this, rearrange);
    connect(&TypeScale::shared(), &TypeScale::changed, this, rearrange);
}

QWidget *OffloadDeckRow::buildLine()
{
    auto *row = new QWidget(this);
    auto *lines = new QVBoxLayout(row);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(4);
    lines->setSizeConstraint(QLayout::SetNoConstraint);
    auto *first = new QWidget(row);
    first->setMinimumHeight(28);
    auto *layout = line(first, 8);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    lines->addWidget(first);
    second_ = new QWidget(row);
    auto *below = line(second_, 8);
    below->setSizeConstraint(QLayout::SetNoConstraint);
    second_->hide();
    second_->installEventFilter(this);
    lines->addWidget(second_);
    selectAll_->setAutoRaise(true);
    selectAll_->setFixedSize(28, 28);
    // Without clips to pick the box leaves its column empty, so the rows stay aligned.
    QSizePolicy keep = selectAll_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    selectAll_->setSizePolicy(keep);
    connect(selectAll_, &QToolButton::clicked, this, [this] { panel_.toggleDeckSelection(deckID_); });
    caret_->setAutoRaise(true);
    caret_->setFixedSize(28, 28);
    followAppearance(caret_, [this] { turnCaret(caretTurn_); });
    connect(caret_, &QToolButton::clicked, this, [this] { panel_.toggleOpen(deckID_); });
    // The region opens and the caret turns together, eased over 0.15 s.
    opening_ = new QVariantAnimation(this);
    opening_->setDuration(150);
    opening_->setEasingCurve(QEasingCurve::InOutQuad);
    connect(opening_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { stepOpening(value.toDouble()); });
    connect(opening_, &QVariantAnimation::finished, this, &OffloadDeckRow::finishOpening);
    tap_ = new QWidget(row);
    tap_->setObjectName(QStringLiteral("deckTap"));
    tap_->setCursor(Qt::PointingHandCursor);
    tap_->setFocusPolicy(Qt::StrongFocus);
    tap_->installEventFilter(this);
    FocusRingView::attach(tap_, 6);
    identity_ = line(tap_, 8);
    identity_->setSizeConstraint(QLayout::SetNoConstraint);
    mark_ = new SymbolView(QStringLiteral("circle"), 13, SystemColor::tertiaryLabel, tap_);
    mark_->setFrameWidth(HyperDeckTransportView::markSlot);
    name_ = new VTElidedLabel(Qt::ElideRight, tap_);
    name_->setFont(deckNameFont(1));
    // One width in every row, so the host, verdict and bar stand in columns down the card.
    name_->setFixedWidth(nameWidth);
    host_ = label(QString(), monospaced(10), tap_);
    host_->setFixedWidth(hostWidth);
    host_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The address can be selected, yet a plain click on it is a tap on the row.
    host_->installEventFilter(this);
    vtForeground(host_, SystemColor::tertiaryLabel);
    chip_ = new OffloadDeckChip(tap_);
    textPiece_ = new QWidget(tap_);
    auto *piece = line(textPiece_, 6);
    textPiece_->setMinimumWidth(verdictLeast);
    textPiece_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    spinner_ = new Spinner(12, textPiece_);
    spinner_->hide();
    verdict_ = new VTElidedLabel(Qt::ElideRight, textPiece_);
    QFont verdictFont = Font::vtFootnote();
    verdictFont.setWeight(QFont::Medium);
    verdict_->setFont(verdictFont);
    verdict_->setMinimumWidth(verdictLeast);
    verdict_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    piece->addWidget(spinner_);
    piece->addWidget(verdict_, 1);
    bar_ = new TransferBar(tap_);
    bar_->setFixedWidth(wideBar);
    barSpacer_ = new QWidget(tap_);
    barSpacer_->setFixedSize(wideBar, 1);
    for (QWidget *w : QList<QWidget *>{mark_, name_, host_, chip_})
        identity_->addWidget(w);
    // Keeps the identity at the start of its line when the verdict moves to the line below.
    identity_->addStretch(0);
    identity_->addWidget(textPiece_, 1);
    identity_->addWidget(bar_);
    identity_->addWidget(barSpacer_);
    DeckRowActions::Actions actions;
    actions.toggleOpen = [this] { panel_.toggleOpen(deckID_); };
    actions.transfer = [this] { panel_.transferDeck(deckID_); };
    actions.check = [this] { panel_.send(QStringLiteral("check-deck ") + deckID_); };
    actions.recopy = [this] { panel_.askRecopy(deckID_); };
    actions.rename = [this] { panel_.askRename(deckID_); };
    actions_ = new DeckRowActions(std::move(actions), row);
    layout->addWidget(selectAll_);
    layout->addWidget(caret_);
    layout->addWidget(tap_, 1);
    layout->addWidget(actions_);
    firstLine_ = layout;
    return row;
}

int OffloadDeckRow::leastWidth(const QList<QWidget *> &parts, int spacing)
{
    int width = 0;
    int shown = 0;
    for (const QWidget *part : parts) {
        if (part->isHidden() && !part->sizePolicy().retainSizeWhenHidden())
            continue;
        // As a layout reads it: a part whose hint is ignored (a label elided to its room) counts
        // only its set minimum, one that cannot shrink its whole hint.
        const QSizePolicy::Policy policy = part->sizePolicy().horizontalPolicy();
        const int hint = policy == QSizePolicy::Ignored ? 0
            : policy & QSizePolicy::ShrinkFlag          ? part->minimumSizeHint().width()
                                                        : part->sizeHint().width();
        width += std::max(hint, part->minimumWidth());
        ++shown;
    }
    return width + spacing * std::max(0, shown - 1);
}

int OffloadDeckRow::oneLineWidth() const
{
    // One line only while its narrower arrangement (no chip, the narrow bar) keeps the verdict's
    // ideal width; else the verdict gets a line of its own. Counted from the single line's fixed
    // columns, so a stacked row measures the line it would go back to.
    return 2 * 28 + 3 * 8 + leastWidth({mark_}, 8) + nameWidth + hostWidth + verdictIdeal + narrowBar +
        4 * 8 + leastWidth({actions_}, 8);
}

bool OffloadDeckRow::wantsStack() const
{
    return EnvScope::vtPhoneLayout(this) || TypeScale::shared().isAccessibilitySize() ||
        width() < oneLineWidth();
}

QSize OffloadDeckRow::minimumSizeHint() const
{
    const int identity = 2 * 28 + 2 * 8 + leastWidth({mark_, name_, host_, chip_}, 8);
    const int progress = leastWidth({textPiece_, actions_}, 8) + barSlot();
    return {std::max(identity, progress), layout()->totalMinimumSize().height()};
}

// The bar or its spacer with the gap before it, counted even while a verdict has taken its place
// so that giving it up never changes the arrangement.
int OffloadDeckRow::barSlot() const
{
    return bar_->minimumWidth() + 8;
}

void OffloadDeckRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The arrangement changes after this resize; changing it inside would move widgets the
    // layout is placing.
    if (wantsStack() != second_->isVisibleTo(this))
        QMetaObject::invokeMethod(this, &OffloadDeckRow::arrangeLines, Qt::QueuedConnection);
}

void OffloadDeckRow::arrangeLines()
{
    const bool two = wantsStack();
    if (two == second_->isVisibleTo(this))
        return;
    // Stacked, the name and host take their own widths; on one line they stand in columns.
    name_->setMinimumWidth(two ? 0 : nameWidth);
    name_->setMaximumWidth(two ? QWIDGETSIZE_MAX : nameWidth);
    fitHost(two);
    OffloadStyle::setVisible(host_, !two || !host_->text().isEmpty());
    // Alone on its line the identity keeps to the leading edge: the room past the chip stays empty.
    identity_->setStretch(identity_->indexOf(chip_) + 1, two ? 1 : 0);
    auto *below = static_cast<QHBoxLayout *>(second_->layout());
    const QList<QWidget *> moving{textPiece_, bar_, barSpacer_};
    for (QWidget *part : moving)
        (two ? identity_ : below)->removeWidget(part);
    (two ? firstLine_ : below)->removeWidget(actions_);
    QHBoxLayout *progress = two ? below : identity_;
    progress->addWidget(textPiece_, 1);
    progress->addWidget(bar_);
    progress->addWidget(barSpacer_);
    (two ? below : firstLine_)->addWidget(actions_);
    second_->setVisible(two);
    updateGeometry();
}

QWidget *OffloadDeckRow::buildRegion()
{
    region_ = new QWidget(this);
    region_->setObjectName(QStringLiteral("openRegion"));
    auto *column = new QVBoxLayout(region_);
    column->setContentsMargins(2 * HyperDeckTransportView::markSlot + 16, 0, 0, 6);
    column->setSpacing(4);
    header_ = new QWidget(region_);
    auto *header = line(header_, 8);
    // Cut at the front, where the folder names the part the operator least needs, and cut afresh
    // at every width the row takes.
    folder_ = new VTElidedLabel(Qt::ElideLeft, header_);
    folder_->setFont(OffloadStyle::font(10, QFont::Normal));
    folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    folder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    vtForeground(folder_, SystemColor::tertiaryLabel);
    header->addWidget(folder_, 1);
    landing_ = buildLanding(region_);
    delegate_ = new ClipRowDelegate(this);
    urgentModel_ = new ClipListModel(this);
    settledModel_ = new ClipListModel(this);
    urgent_ = clipList(urgentModel_, delegate_, region_);
    settled_ = clipList(settledModel_, delegate_, region_);
    for (QListView *list : {urgent_, settled_}) {
        list->installEventFilter(this);
        connect(list, &QListView::clicked, this, [this, list](const QModelIndex &index) {
            const auto *model = static_cast<ClipListModel *>(list->model());
            const ClipRow &row = model->row(index.row());
            if (ClipListModel::selectable(row))
                panel_.toggleClip(deckID_, row.path);
        });
    }
    fold_ = new FoldToggle(QString(), QString(), QStringLiteral("the other clips"), 28, region_);
    connect(fold_, &FoldToggle::openChanged, this, [this](bool open) { panel_.setExpanded(deckID_, open); });
    column->addWidget(header_);
    column->addWidget(landing_);
    column->addWidget(urgent_);
    column->addWidget(fold_);
    column->addWidget(settled_);
    region_->hide();
    return region_;
}

bool OffloadDeckRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == tap_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        panel_.toggleOpen(deckID_);
        return true;
    }
    if ((watched == tap_ || watched == second_) && event->type() == QEvent::Resize)
        fitLine();
    if (watched == host_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !host_->hasSelectedText())
        panel_.toggleOpen(deckID_);
    if (watched == landing_ && event->type() == QEvent::Resize)
        fitLanding();
    // Wrapped detail lines take more or fewer lines at a new width.
    if ((watched == urgent_ || watched == settled_) && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent *>(event)->oldSize().width() !=
            static_cast<QResizeEvent *>(event)->size().width())
        QMetaObject::invokeMethod(
            this, [this] { refitLists(); }, Qt::QueuedConnection);
    if (watched == tap_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
            panel_.toggleOpen(deckID_);
            return true;
        }
    }
    if ((watched == urgent_ || watched == settled_) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space) {
        auto *list = static_cast<QListView *>(watched);
        const QModelIndex current = list->currentIndex();
        if (current.isValid()) {
            const ClipRow &row = static_cast<ClipListModel *>(list->model())->row(current.row());
            if (ClipListModel::selectable(row))
                panel_.toggleClip(deckID_, row.path);
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void OffloadDeckRow::show(const OffloadSnapshot &s, const OffloadDeck &deck, bool last)
{
    const QString &name = deck.row.name;
    const int picked = int(panel_.selectedPaths(deck).size());
    const bool all = picked == deck.sendable;
    OffloadStyle::setVisible(selectAll_, deck.sendable > 0);
    const QString box = picked == 0 ? QStringLiteral("square")
        : all                       ? QStringLiteral("checkmark.square.fill")
                                    : QStringLiteral("minus.square.fill");
    // Keyed by the colour too: the accent and the dim box both change with the appearance.
    const QColor tint = picked == 0 ? color(Ink::tertiary, {}) : panel_.accent();
    const QString shownBox = box + tint.name(QColor::HexArgb);
    if (selectAll_->property("symbol").toString() != shownBox) {
        selectAll_->setProperty("symbol", shownBox);
        selectAll_->setIcon(SymbolIcon::icon(box, tint));
    }
    const bool allPicked = all && picked > 0;
    selectAll_->setToolTip(allPicked ? QStringLiteral("Clear the selection on ") + name
                                     : QStringLiteral("Select the %1 still to move on %2")
                                           .arg(OffloadTexts::plural(deck.sendable, QStringLiteral(" clip"),
                                                                     QStringLiteral(" clips")),
                                                name));
    selectAll_->setAccessibleName(allPicked ? QStringLiteral("Deselect every clip on ") + name
                                            : QStringLiteral("Select every clip still to move on ") + name);
    DesignAccessibility::setValue(
        selectAll_, picked > 0 ? QStringLiteral("%1 selected").arg(picked) : QStringLiteral("None selected"));

    const bool open = panel_.openDeck() == deck.row.id;
    const bool hasRows = !deck.rows.isEmpty();
    caret_->setEnabled(hasRows);
    if (hasRows != hasRows_) {
        hasRows_ = hasRows;
        turnCaret(caretTurn_);
    }
    caret_->setToolTip(!hasRows   ? QStringLiteral("No clips on ") + name
                           : open ? QStringLiteral("Hide the clips on ") + name
                                  : QStringLiteral("Show the clips on ") + name);
    caret_->setAccessibleName(hasRows ? QStringLiteral("Clips on ") + name
                                      : QStringLiteral("No clips on ") + name);
    DesignAccessibility::setValue(caret_, open ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));

    showIdentity(deck);
    showProgress(deck);
    fitLine();
    DeckRowActions::Fields fields;
    fields.deck = deck.row;
    if (hasRows)
        fields.clipsLabel = OffloadTexts::foldedLabel(deck.rows);
    fields.isOpen = open;
    fields.picked = picked;
    fields.nothingLeft = deck.left == 0;
    fields.running = s.running();
    fields.paused = s.paused();
    fields.erasing = deck.erasing();
    fields.held = deck.isHeld();
    fields.folderName = HyperDeckTransferConfig::deckFolderName(
        deck.row.id, {{HyperDeckTransferConfig::deckKey(deck.row.id, u".folder"), deck.folder}});
    actions_->setPhone(EnvScope::vtPhoneLayout(this));
    actions_->show(fields);

    if (open)
        showRegion(s, deck);
    if (open != open_)
        setOpen(open);
    OffloadStyle::setVisible(divider_, !last);
    shown_ = true;
}

void OffloadDeckRow::setOpen(bool open)
{
    open_ = open;
    opening_->stop();
    // A row shown for the first time, or under reduced motion, takes its place at once.
    if (!shown_ || AccessibilitySettings::shared().reduceMotion()) {
        region_->setMaximumHeight(QWIDGETSIZE_MAX);
        OffloadStyle::setVisible(region_, open);
        turnCaret(open ? 1 : 0);
        return;
    }
    const int from = region_->isVisible() ? region_->height() : 0;
    region_->setMaximumHeight(from);
    region_->setVisible(true);
    region_->layout()->activate();
    openHeight_ = open ? region_->sizeHint().height() : 0;
    opening_->setStartValue(caretTurn_);
    opening_->setEndValue(open ? 1.0 : 0.0);
    startHeight_ = from;
    opening_->start();
}

void OffloadDeckRow::stepOpening(double progress)
{
    turnCaret(progress);
    const double start = opening_->startValue().toDouble();
    const double end = opening_->endValue().toDouble();
    const double part = end == start ? 1 : (progress - start) / (end - start);
    region_->setMaximumHeight(int(std::lround(startHeight_ + (openHeight_ - startHeight_) * part)));
}

void OffloadDeckRow::finishOpening()
{
    region_->setMaximumHeight(QWIDGETSIZE_MAX);
    OffloadStyle::setVisible(region_, open_);
    turnCaret(open_ ? 1 : 0);
}

void OffloadDeckRow::turnCaret(double turn)
{
    caretTurn_ = turn;
    const QSize size(14, 14);
    // Without clips the caret is a faint trace of itself; it keeps that look when disabled
    // rather than taking the style's greyed one.
    const QColor ink =
        SystemColors::current(hasRows_ ? SystemColor::secondaryLabel : SystemColor::tertiaryLabel);
    QColor opaque = ink;
    opaque.setAlpha(255);
    const QPixmap base =
        SymbolIcon::pixmap(QStringLiteral("chevron.right"), size.width(), opaque, devicePixelRatioF());
    QPixmap turned(base.size());
    turned.setDevicePixelRatio(base.devicePixelRatio());
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(ink.alphaF() * (hasRows_ ? 1 : 0.45));
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    painter.translate(centre);
    painter.rotate(90 * turn);
    painter.translate(-centre);
    painter.drawPixmap(0, 0, base);
    painter.end();
    caret_->setIconSize(size);
    QIcon icon;
    icon.addPixmap(turned, QIcon::Normal);
    icon.addPixmap(turned, QIcon::Disabled);
    caret_->setIcon(icon);
}

void OffloadDeckRow::showIdentity(const OffloadDeck &deck)
{
    const OffloadTexts::Mark mark = OffloadTexts::deckMark(deck);
    OffloadStyle::setSymbol(mark_, mark.symbol, color(mark.ink, panel_.accent()));
    mark_->setAccessibleName(mark.label);
    name_->setWholeToolTip(deck.row.name);
    name_->setFullText(deck.row.name);
    const QString host = deck.row.host;
    if (host_->text() != host) {
        host_->setText(host);
        vtCopyableAddress(host_, host);
        fitHost(second_->isVisibleTo(this));
    }
    // On one line an empty host keeps its column; stacked it takes no room.
    OffloadStyle::setVisible(host_, !second_->isVisibleTo(this) || !host.isEmpty());
    host_->setToolTip(host);
    const OffloadTexts::Mark chip = OffloadTexts::deckChip(deck);
    chip_->setFace(chip.symbol, chip.label, color(chip.ink, panel_.accent()));
    chip_->setToolTip(OffloadTexts::chipDetail(chip.label) +
                      (host.isEmpty() ? QString() : QStringLiteral(" · ") + host));
    chip_->setAccessibleName(deck.row.name + QStringLiteral(": ") + chip.label);
}

void OffloadDeckRow::fitHost(bool stacked)
{
    // A selectable label reports the width it last had as its own, so stacked it is held to its
    // text's width rather than keep the column's.
    const int own = host_->fontMetrics().horizontalAdvance(host_->text()) + 2;
    host_->setFixedWidth(stacked ? own : hostWidth);
}

void OffloadDeckRow::showProgress(const OffloadDeck &deck)
{
    const OffloadTexts::Verdict verdict = OffloadTexts::verdictLine(deck);
    const QString text = deck.erasing()
        ? OffloadTexts::progressText(deck, double(Clock::now().toMSecsSinceEpoch()) / 1000)
        : verdict.text;
    const Ink ink = deck.erasing()                    ? Ink::warning
        : verdict.tone == OffloadTexts::Tone::fault   ? Ink::fault
        : verdict.tone == OffloadTexts::Tone::warning ? Ink::warning
                                                      : Ink::secondary;
    // The erase line counts its seconds in digits of equal width, so it does not jitter.
    QFont f = deck.erasing() ? Font::vtNumeric() : Font::vtFootnote();
    f.setWeight(verdict.tone == OffloadTexts::Tone::fault && !deck.erasing() ? QFont::DemiBold
                                                                             : QFont::Medium);
    if (verdict_->font() != f)
        verdict_->setFont(f);
    OffloadStyle::setVisible(spinner_, deck.erasing());
    // The verdict is its own tooltip, cut or whole.
    if (text != verdict_->fullText()) {
        verdict_->setWholeToolTip(text);
        verdict_->setFullText(text);
    }
    setInk(verdict_, textInk(ink, {}));
    hasBar_ = deck.left > 0 && !deck.rows.isEmpty();
    bar_->setValues(TransferBar::Values{deck.safe, deck.total, deck.active >= 0, true});
    bar_->setSpokenLabel(OffloadTexts::deckBarSpoken(deck.row.name, deck.safe, deck.total));
}

void OffloadDeckRow::fitName(bool stacked)
{
    // Measured at the full size, so the choice does not depend on the size it chose before.
    const int spacing = tap_->layout()->spacing();
    const int room = stacked ? tap_->width() - leastWidth({mark_, host_, chip_}, spacing) - 3 * spacing
                             : name_->maximumWidth();
    const QFont full = deckNameFont(1);
    const bool shrink = QFontMetricsF(full).horizontalAdvance(name_->fullText()) + 1 > room;
    const QFont font = shrink ? deckNameFont(nameLeastScale) : full;
    if (name_->font() != font)
        name_->setFont(font);
}

void OffloadDeckRow::fitLine()
{
    const int spacing = tap_->layout()->spacing();
    const bool stacked = second_->isVisibleTo(this);
    fitName(stacked);
    const int wide = mark_->sizeHint().width() + nameWidth + hostWidth + chip_->sizeHint().width() +
        verdictIdeal + wideBar + 5 * spacing;
    // Stacked, the verdict and bar are on the line below: the chip always has its place, and
    // the bar is the narrow one.
    const bool fits = !stacked && tap_->width() >= wide;
    OffloadStyle::setVisible(chip_, stacked || fits);
    const int bar = fits ? wideBar : narrowBar;
    if (bar_->width() != bar || barSpacer_->width() != bar) {
        bar_->setFixedWidth(bar);
        barSpacer_->setFixedSize(bar, 1);
    }
    // On its own line the verdict comes before the bar: one the bar would cut takes its place.
    bool yields = false;
    if (stacked) {
        const int room = second_->contentsRect().width() - second_->layout()->contentsMargins().left() -
            actions_->sizeHint().width() - spacing;
        const int spin = spinner_->isHidden() ? 0 : spinner_->width() + textPiece_->layout()->spacing();
        yields = spin + verdict_->fontMetrics().horizontalAdvance(verdict_->fullText()) > room - barSlot();
    }
    OffloadStyle::setVisible(bar_, hasBar_ && !yields);
    OffloadStyle::setVisible(barSpacer_, !hasBar_ && !yields);
}

void OffloadDeckRow::showRegion(const OffloadSnapshot &, const OffloadDeck &deck)
{
    const QString folder = deck.folder;
    OffloadStyle::setVisible(folder_, !folder.isEmpty());
    if (const QString line = QStringLiteral("Landing in ") + folder; folder_->fullText() != line) {
        folder_->setFullText(line);
        folder_->setWholeToolTip(folder);
        vtCopyableAddress(folder_, folder);
    }
    showIdentify(deck);
    OffloadStyle::setVisible(header_, !folder.isEmpty() || identify_);
    showLanding(deck);
    // The accent follows the appearance; the lists repaint in the new one.
    if (delegate_->accent() != panel_.accent()) {
        delegate_->setAccent(panel_.accent());
        urgent_->viewport()->update();
        settled_->viewport()->update();
    }
    if (rowsRaw_ != deck.clipsRaw || urgentModel_->deckID() != deck.row.id) {
        rowsRaw_ = deck.clipsRaw;
        QList<ClipRow> urgent, settled;
        const auto urgentRows = std::count_if(deck.rows.begin(), deck.rows.end(), [](const ClipRow &row) {
            return OffloadReadings::isUrgent(row.state);
        });
        // A list that takes every row shares the deck's rows rather than holding a copy of them.
        if (urgentRows == 0 || urgentRows == deck.rows.size()) {
            (urgentRows == 0 ? settled : urgent) = deck.rows;
        } else {
            for (const ClipRow &row : deck.rows)
                (OffloadReadings::isUrgent(row.state) ? urgent : settled).append(row);
        }
        urgentModel_->setDeck(deck.row.id);
        settledModel_->setDeck(deck.row.id);
        urgentModel_->setRows(urgent);
        settledModel_->setRows(settled);
        fold_->setTitle(OffloadTexts::foldedLabel(settled));
        fold_->setDeckName(deck.row.name);
    }
    for (ClipListModel *model : {urgentModel_, settledModel_}) {
        model->setSelection(panel_.selection());
        model->setChecking(OffloadTexts::deckChecking(deck));
    }
    const bool hasUrgent = urgentModel_->rowCount() > 0;
    const bool hasSettled = settledModel_->rowCount() > 0;
    OffloadStyle::setVisible(urgent_, hasUrgent);
    OffloadStyle::setVisible(fold_, hasUrgent && hasSettled);
    fold_->setOpen(panel_.isExpanded(deck.row.id));
    OffloadStyle::setVisible(settled_, hasSettled && (!hasUrgent || panel_.isExpanded(deck.row.id)));
    refitLists();
}

void OffloadDeckRow::refitLists()
{
    fitList(urgent_, 300);
    fitList(settled_, 440);
}

void OffloadDeckRow::showIdentify(const OffloadDeck &deck)
{
    RouterController *controller = panel_.deckController(deck.row);
    if (controller == identifyFor_ && (identify_ || !controller))
        return;
    delete identify_;
    identify_ = nullptr;
    identifyFor_ = controller;
    const auto &make = ViewServices::shared().identifyButton;
    if (!controller || !make)
        return;
    identify_ = make(*controller, true, QSize(30, 24), header_);
    static_cast<QHBoxLayout *>(header_->layout())->insertWidget(0, identify_);
}

void OffloadDeckRow::fitList(QListView *list, int maximum)
{
    const auto *model = static_cast<ClipListModel *>(list->model());
    int height = 0;
    // Heights of the first rows only: past the maximum the list scrolls on its own.
    for (int i = 0; i < model->rowCount() && height < maximum; ++i)
        height += ClipRowDelegate::rowHeight(model->row(i), false, list->viewport()->width()) + 2;
    const int wanted = std::min(height + 2, maximum);
    if (list->height() != wanted)
        list->setFixedHeight(wanted);
}

QWidget *OffloadDeckRow::buildLanding(QWidget *parent)
{
    auto *note = new QWidget(parent);
    note->setObjectName(QStringLiteral("landingNote"));
    auto *column = new QVBoxLayout(note);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    landingSummary_ = noteLine(note, column);
    for (int i = 0; i < 4; ++i)
        landingExceptions_.append(noteLine(note, column));
    landingMore_ = noteLine(note, column);
    landingCaveat_ = noteLine(note, column);
    note->hide();
    note->installEventFilter(this);
    return note;
}

QList<QLabel *> OffloadDeckRow::landingLines() const
{
    QList<QLabel *> shown;
    for (QLabel *line : landing_->findChildren<QLabel *>(Qt::FindDirectChildrenOnly)) {
        if (!line->isHidden())
            shown.append(line);
    }
    return shown;
}

void OffloadDeckRow::showLanding(const OffloadDeck &deck)
{
    const auto check = deck.landingSkip.isEmpty() ? OffloadTexts::landingCheck(deck.landing) : std::nullopt;
    const qint64 bad = check ? check->missing + check->shortCount + check->wrong : 0;
    const auto exceptions =
        check ? OffloadTexts::landingExceptions(deck.landingDetail) : QList<OffloadTexts::LandingException>{};
    QString summary = deck.landingSkip;
    if (check)
        summary = QStringLiteral("%1 of %2 on the server by name and size · checked %3")
                      .arg(check->here)
                      .arg(check->here + bad)
                      .arg(when(check->at));
    showNoteLine(landingSummary_, summary, bad > 0, Ink::secondary);
    for (int i = 0; i < landingExceptions_.size(); ++i) {
        const QString line = i < exceptions.size()
            ? exceptions.at(i).name + QStringLiteral(" — ") + exceptions.at(i).detail
            : QString();
        showNoteLine(landingExceptions_.at(i), line, true, Ink::secondary);
    }
    showNoteLine(landingMore_,
                 exceptions.size() >= 5
                     ? QStringLiteral("and %1 more — in the Log").arg(exceptions.size() - 4)
                     : QString(),
                 false, Ink::secondary);
    showNoteLine(landingCaveat_,
                 check ? QStringLiteral("A name and a length — nothing was read back.") : QString(), false,
                 Ink::tertiary);
    OffloadStyle::setVisible(landing_, !summary.isEmpty());
    fitLanding();
}

void OffloadDeckRow::fitLanding()
{
    // The lines wrap: each is given the height its text takes at the note's width.
    const int width = landing_->contentsRect().width();
    if (width <= 0)
        return;
    for (QLabel *line : landingLines()) {
        int height = line->fontMetrics()
                         .boundingRect(QRect(0, 0, width, QWIDGETSIZE_MAX), Qt::TextWordWrap, line->text())
                         .height();
        // An exception keeps to two lines, so a long one cannot push the clips away.
        if (landingExceptions_.contains(line))
            height = std::min(height, 2 * line->fontMetrics().lineSpacing());
        line->setFixedHeight(height);
    }
}

#include "moc_OffloadDeckRow.cpp"
