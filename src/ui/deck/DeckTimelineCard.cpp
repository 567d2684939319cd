#include "ui/deck/DeckTimelineCard.h"

#include "control/RouterController.h"
#include "ui/deck/DeckPanelState.h"
#include "ui/deck/DeckStyle.h"
#include "ui/design/ChosenRows.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/RouterCard.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// A clip is its number and its name: the deck numbers its clips afresh when one goes, and a
// number with another name is another clip.
QString DeckClipModel::keyOf(const HyperDeckConfig::Clip &clip)
{
    return QString::number(clip.id) + QLatin1Char('|') + clip.name;
}

// Clips that stay keep their rows, so a recording deck's new clip leaves the operator's row and
// scroll where they are.
void DeckClipModel::setClips(const QList<HyperDeckConfig::Clip> &clips)
{
    clips_ = clips;
    qint64 largest = 0;
    QStringList keys;
    keys.reserve(clips.size());
    for (const HyperDeckConfig::Clip &clip : clips_) {
        largest = std::max(largest, clip.id);
        keys.append(keyOf(clip));
        byKey_.insert(keys.last(), clip);
    }
    digits_ = std::max<int>(2, int(QString::number(largest).size()));
    setKeys(keys);
    const QSet<QString> kept(keys.cbegin(), keys.cend());
    for (auto it = byKey_.begin(); it != byKey_.end();)
        it = kept.contains(it.key()) ? std::next(it) : byKey_.erase(it);
}

void DeckClipModel::setCurrent(std::optional<qint64> id)
{
    if (id == current_)
        return;
    const int before = rowOf(current_);
    current_ = id;
    const int after = rowOf(current_);
    for (int row : {before, after}) {
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row));
    }
}

int DeckClipModel::rowOf(std::optional<qint64> id) const
{
    if (!id)
        return -1;
    for (int row = 0; row < rowCount(); ++row) {
        if (byKey_.value(keyAt(row)).id == *id)
            return row;
    }
    return -1;
}

QVariant DeckClipModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const HyperDeckConfig::Clip &clip = byKey_.find(keyAt(index.row())).value();
    switch (role) {
    case Qt::DisplayRole:
        return clip.name;
    case clipIDRole:
        return clip.id;
    case durationRole:
        return clip.duration;
    // The clip the deck is on is where Tab brings the keyboard.
    case currentRole:
    case ChosenRows::role:
        return current_ && *current_ == clip.id;
    case digitsRole:
        return digits_;
    case Qt::ToolTipRole:
        return QStringLiteral("Go to clip %1 — %2").arg(clip.id).arg(clip.name);
    case Qt::AccessibleTextRole:
        return QStringLiteral("Clip %1, %2, %3").arg(clip.id).arg(clip.name, clip.duration);
    case Qt::AccessibleDescriptionRole:
        return QStringLiteral("Moves the deck to this clip");
    default:
        return {};
    }
}

DeckClipDelegate::DeckClipDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QSize DeckClipDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return QSize(200, DeckTimelineCard::rowHeight());
}

void DeckClipDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const DesignEnv env = DesignEnv::current();
    const bool current = index.data(DeckClipModel::currentRole).toBool();
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const QRect rect = option.rect;
    painter->save();
    if (index.row() > 0)
        painter->fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), env.color(SystemColor::separator));
    const QFont number = Font::vtNumeric();
    const QFontMetricsF numberMetrics(number);
    const int digits = index.data(DeckClipModel::digitsRole).toInt();
    const double numberWidth = std::max(16.0, numberMetrics.horizontalAdvance(QString(digits, u'0')));
    painter->setFont(number);
    painter->setPen(current ? VTColor::ink(VTColor::present, env.scheme)
                            : env.color(SystemColor::tertiaryLabel));
    painter->drawText(QRectF(rect.left(), rect.top(), numberWidth, rect.height()),
                      Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(index.data(DeckClipModel::clipIDRole).toLongLong()));
    const QString duration = index.data(DeckClipModel::durationRole).toString();
    const double durationWidth = numberMetrics.horizontalAdvance(duration);
    painter->setPen(env.color(SystemColor::secondaryLabel));
    // Clear of the ring's room at the row's end.
    painter->drawText(QRectF(rect.right() - durationWidth - 8, rect.top(), durationWidth + 4, rect.height()),
                      Qt::AlignRight | Qt::AlignVCenter, duration);
    const QFont name = current ? Font::vtBodyEmphasis() : Font::vtBody();
    const double nameLeft = rect.left() + numberWidth + 10;
    const double nameWidth = std::max(0.0, rect.right() - durationWidth - 8 - 8 - nameLeft);
    painter->setFont(name);
    painter->setPen(env.color(SystemColor::label, enabled ? 1 : 0.5));
    painter->drawText(QRectF(nameLeft, rect.top(), nameWidth, rect.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(name).elidedText(index.data().toString(), Qt::ElideMiddle, nameWidth));
    if (FocusRing::shows(option))
        FocusRing::paint(*painter, QRectF(rect).adjusted(1, 1, -1, -1), 6, env);
    painter->restore();
}

int DeckTimelineCard::rowHeight()
{
    return std::max(30, QFontMetrics(Font::vtBodyEmphasis()).height() + 14);
}

DeckTimelineCard::DeckTimelineCard(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , heading_(new QWidget(this))
    , source_(new VTElidedLabel(Qt::ElideMiddle, heading_))
    , refresh_(DeckStyle::iconButton(QStringLiteral("arrow.trianglehead.clockwise"),
                                     QStringLiteral("Refresh this deck"), heading_))
    , stale_(DeckStyle::footnote(QString(), SystemColor::secondaryLabel, this))
    , empty_(
          DeckStyle::footnote(QStringLiteral("No clips on the timeline."), SystemColor::secondaryLabel, this))
    , list_(new QListView(this))
    , model_(new DeckClipModel(this))
    , phone_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
{
    auto *head = new QHBoxLayout(heading_);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    head->addWidget(
        new CardLabel(QStringLiteral("Timeline"), QStringLiteral("list.bullet.rectangle"), heading_));
    // Shortened in the middle, so that the slot it names and the clip count both stay in sight.
    source_->setFont(Font::vtFootnote());
    DeckStyle::setInk(source_, SystemColor::secondaryLabel);
    source_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    source_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    head->addWidget(source_, 1);
    head->addWidget(refresh_);
    refresh_->setToolTip(
        QStringLiteral("Ask this deck for its state again — disks, transport, settings and clips"));
    connect(refresh_, &QToolButton::clicked, this,
            [this] { controller_.setDeviceSetting(QStringLiteral("command"), QStringLiteral("refresh")); });

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stale_->setContentsMargins(0, 6, 0, 6);
    empty_->setContentsMargins(0, 6, 0, 6);
    staleLine_ =
        vtSymbolLine(QStringLiteral("arrow.trianglehead.2.clockwise"), stale_, SystemColor::secondaryLabel);
    stack->addWidget(staleLine_);
    stack->addWidget(empty_);
    stack->addWidget(list_);
    stack->addStretch(1);
    list_->setModel(model_);
    list_->setItemDelegate(new DeckClipDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setAccessibleName(QStringLiteral("Clips"));
    list_->viewport()->setAutoFillBackground(false);
    list_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    list_->installEventFilter(this);
    connect(list_, &QListView::clicked, this, &DeckTimelineCard::go);
    connect(phone_, &EnvWatcher::changed, this, [this] {
        fitHeight();
        follow();
    });
}

bool DeckTimelineCard::isStale(const DeckPanelState &state)
{
    const QString slot = state.value(QStringLiteral("transport.slot id")).value_or(QString());
    const QString read = state.value(QStringLiteral("clips.slot")).value_or(QString());
    return !slot.isEmpty() && !read.isEmpty() && slot != read;
}

std::optional<QString> DeckTimelineCard::source(const DeckPanelState &state)
{
    const auto slot = DeckFacts::integer(*state.config, QStringLiteral("clips.slot"));
    if (!slot)
        return std::nullopt;
    const QString name = HyperDeckConfig::trimHorizontal(
        state.value(QStringLiteral("slot.") + QString::number(*slot) + QStringLiteral(".volume name"))
            .value_or(QString()));
    QString text = QStringLiteral("Slot ") + QString::number(*slot);
    if (!name.isEmpty())
        text += QStringLiteral(" · ") + name;
    const qsizetype count = state.clips.size();
    if (count > 0 && !isStale(state))
        text += QStringLiteral(" · ") + QString::number(count) +
            (count == 1 ? QStringLiteral(" clip") : QStringLiteral(" clips"));
    return text;
}

void DeckTimelineCard::go(const QModelIndex &index)
{
    if (!index.isValid() || !controller_.isConnected())
        return;
    controller_.setDeviceSetting(QStringLiteral("command"),
                                 QStringLiteral("goto:clip:") +
                                     QString::number(index.data(DeckClipModel::clipIDRole).toLongLong()));
}

bool DeckTimelineCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            go(list_->currentIndex());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DeckTimelineCard::fitHeight()
{
    const int count = model_->rowCount();
    const bool capped = !EnvScope::vtPhoneLayout(this) && count >= 10;
    list_->setFixedHeight((capped ? 9 : count) * rowHeight());
    list_->setVerticalScrollBarPolicy(capped ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

void DeckTimelineCard::follow()
{
    if (EnvScope::vtPhoneLayout(this) || model_->rowCount() <= 9 || !isVisible())
        return;
    const int row = model_->rowOf(current_);
    if (row < 0)
        return;
    ++follows_;
    list_->scrollTo(model_->index(row), QAbstractItemView::EnsureVisible);
}

void DeckTimelineCard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    follow();
}

void DeckTimelineCard::show(const DeckPanelState &state)
{
    const auto text = source(state);
    source_->setFullText(text.value_or(QString()));
    source_->setVisible(text.has_value());
    refresh_->setEnabled(state.connected);
    list_->setEnabled(state.connected);

    const bool stale = isStale(state);
    if (stale)
        DeckStyle::setText(stale_,
                           QStringLiteral("Reading slot %1…")
                               .arg(state.value(QStringLiteral("transport.slot id")).value_or(QString())));
    staleLine_->setVisible(stale);
    empty_->setVisible(!stale && state.clips.isEmpty());
    if (!state.clips.isSharedWith(model_->clips()) && state.clips != model_->clips()) {
        model_->setClips(state.clips);
        fitHeight();
    }
    list_->setVisible(!stale && !state.clips.isEmpty());
    current_ = state.currentClip ? std::optional<qint64>(state.currentClip->id) : std::nullopt;
    model_->setCurrent(current_);
    const QString key = QString::number(current_.value_or(0)) + u'/' + QString::number(state.clips.size());
    if (key != followKey_) {
        followKey_ = key;
        follow();
    }
}

#include "moc_DeckTimelineCard.cpp"
