/*
 * A dialog that lists the destinations one source feeds, or explains why there are none to list.
 * The constructor builds two stacked pages, a message and a list, and refresh fills one of them
 * from the controller's state, again at each change the controller signals. showRows matches the
 * list's items to the current destinations, and fill writes the texts that the row delegate reads
 * back through the item roles. A click or key press on a row ends in choose, which selects that
 * destination in the controller and closes the dialog.
 */
#include "ui/panel/SourceDestinationsSheet.h"

#include "control/RouterController.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// fill writes the number and lock roles and the delegate draws them. indexRole holds the
// destination's index, which identifies the item in showRows and is what a click passes to choose.
constexpr int indexRole = Qt::UserRole;
constexpr int numberRole = Qt::UserRole + 1;
constexpr int lockedRole = Qt::UserRole + 2;

// Only exactly 1 takes the singular: 0 gives "0 destinations".
QString counted(qint64 count, const QString &one, const QString &many)
{
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? one : many);
}

// The number reported for a port wins. Without one, or without a port, the zero-based index is
// counted from 1, so index 4 reads 5.
qint64 shownNumber(const Port *port, int index)
{
    if (!port)
        return qint64(index) + 1;
    return port->deviceNumber ? qint64(*port->deviceNumber) : qint64(port->index) + 1;
}

// A destination row: its number in a trailing-aligned column of at least 30, its label, and the
// lock mark of a locked destination at the trailing end.
class DestinationRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const DesignEnv env = DesignEnv::current();
        painter->save();
        if (option.state & QStyle::State_MouseOver)
            painter->fillRect(option.rect, env.color(SystemColor::quaternaryLabel, 0.3));
        const QRect row = option.rect.adjusted(12, 0, -12, 0);
        painter->setFont(Font::vtNumeric());
        painter->setPen(env.color(SystemColor::secondaryLabel));
        const QRect number(row.left(), row.top(), 30, row.height());
        painter->drawText(number, Qt::AlignRight | Qt::AlignVCenter, index.data(numberRole).toString());
        const bool locked = index.data(lockedRole).toBool();
        const int lockWidth = locked ? 22 : 0;
        painter->setFont(option.font);
        painter->setPen(env.color(SystemColor::label));
        // QRect::right() is the last pixel inside, one less than left plus width. For an item 420
        // wide at 0, the row runs from 12 to 407 and the number column ends at 41, so the label
        // starts at 52 and is 347 wide, or 325 when 22 are kept for the lock.
        const QRect label(number.right() + 11, row.top(), row.right() - number.right() - 11 - 8 - lockWidth,
                          row.height());
        painter->drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(),
                                                        Qt::ElideRight, label.width()));
        if (locked)
            SymbolIcon::paint(*painter, QRectF(row.right() - 14, row.center().y() - 7, 14, 14),
                              QStringLiteral("lock.fill"), env.color(SystemColor::secondaryLabel));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The height must not depend on the index: the list has uniform item sizes and applies one
        // row's size to the rest.
        return {200, option.fontMetrics.height() + 16};
    }
};

} // namespace

// The page widgets start without a parent and get one when their layouts are placed on a page.
// refresh comes last because it writes to these widgets and switches between the pages. The
// controller is held by reference and has to outlive the dialog.
SourceDestinationsSheet::SourceDestinationsSheet(RouterController &controller, int source, QWidget *parent)
    : QDialog(parent)
    , controller_(controller)
    , source_(source)
    , pages_(new QStackedWidget(this))
    , emptySymbol_(new SymbolView(QString(), 40, SystemColor::secondaryLabel))
    , emptyTitle_(new QLabel)
    , emptyDescription_(new QLabel)
    , summary_(new QLabel)
    , header_(new QLabel)
    , list_(new QListWidget)
    , footer_(new QLabel)
{
    setObjectName(QStringLiteral("sourceDestinations"));
    resize(420, 470);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 12);
    column->addWidget(pages_, 1);

    auto *empty = new QWidget;
    auto *emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addStretch(1);
    emptyColumn->addWidget(emptySymbol_, 0, Qt::AlignHCenter);
    QFont titleFont = Font::vtTitle();
    // Every text here names ports, as the router reports them.
    for (QLabel *text : {emptyTitle_, emptyDescription_, summary_, header_, footer_})
        text->setTextFormat(Qt::PlainText);
    emptyTitle_->setFont(titleFont);
    emptyTitle_->setAlignment(Qt::AlignCenter);
    emptyDescription_->setWordWrap(true);
    emptyDescription_->setAlignment(Qt::AlignCenter);
    vtForeground(emptyDescription_, SystemColor::secondaryLabel);
    emptyColumn->addWidget(emptyTitle_);
    emptyColumn->addWidget(emptyDescription_);
    emptyColumn->addStretch(1);
    emptyColumn->setContentsMargins(24, 24, 24, 24);
    // Added first, so this is page 0 and the list page is 1; refresh and the two empty-text
    // getters rely on those numbers.
    pages_->addWidget(empty);

    auto *listed = new QWidget;
    auto *listColumn = new QVBoxLayout(listed);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    auto *summaryRow = new QHBoxLayout;
    summaryRow->setContentsMargins(16, 10, 16, 10);
    summaryRow->setSpacing(8);
    summaryRow->addWidget(new SymbolView(QStringLiteral("arrow.triangle.branch"), 15, SystemColor::green), 0,
                          Qt::AlignTop);
    summary_->setFont(Font::vtSupport());
    vtForeground(summary_, SystemColor::secondaryLabel);
    summary_->setWordWrap(true);
    summaryRow->addWidget(summary_, 1);
    listColumn->addLayout(summaryRow);
    header_->setFont(Font::vtFootnote());
    header_->setContentsMargins(20, 6, 20, 4);
    vtForeground(header_, SystemColor::secondaryLabel);
    listColumn->addWidget(header_);
    list_->setItemDelegate(new DestinationRowDelegate(list_));
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setUniformItemSizes(true);
    listColumn->addWidget(list_, 1);
    vtFootnoteStyle(footer_);
    footer_->setContentsMargins(20, 4, 20, 4);
    listColumn->addWidget(footer_);
    pages_->addWidget(listed);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    vtConfirmButton(done);
    buttons->setContentsMargins(12, 0, 12, 0);
    column->addWidget(buttons);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { choose(item->data(indexRole).toInt()); });
    list_->installEventFilter(this);
    connect(&controller_, &RouterController::changed, this, &SourceDestinationsSheet::refresh);
    refresh();
}

qint64 SourceDestinationsSheet::sourceNumber() const
{
    return shownNumber(RouterState::findPort(source_, controller_.state().sources), source_);
}

QString SourceDestinationsSheet::sourceLabel() const
{
    const Port *port = RouterState::findPort(source_, controller_.state().sources);
    return port ? port->label : QStringLiteral("—");
}

QString SourceDestinationsSheet::levelPhrase() const
{
    // With fewer than two levels there is nothing to tell apart, so the phrase is empty and
    // refresh drops the "for" or "on" that would introduce it.
    if (controller_.state().levels.size() < 2)
        return {};
    return controller_.levelName(controller_.primaryLevel());
}

QString SourceDestinationsSheet::title() const
{
    return QString::number(sourceNumber()) + QStringLiteral(" · ") + sourceLabel();
}

QString SourceDestinationsSheet::emptyTitle() const
{
    // The label keeps its last text after the list page takes over, so the page is checked first.
    return pages_->currentIndex() == 0 ? emptyTitle_->text() : QString();
}

QString SourceDestinationsSheet::emptyDescription() const
{
    return pages_->currentIndex() == 0 ? emptyDescription_->text() : QString();
}

QString SourceDestinationsSheet::summary() const
{
    return summary_->text();
}

QString SourceDestinationsSheet::sectionHeader() const
{
    return header_->text();
}

QString SourceDestinationsSheet::footer() const
{
    // isHidden tells whether refresh hid the footer itself; isVisible would also be false while
    // the dialog is not on screen.
    return footer_->isHidden() ? QString() : footer_->text();
}

void SourceDestinationsSheet::choose(int destination)
{
    // Done closes with the same accepted result, so the selection in the controller is what a
    // choice leaves behind.
    controller_.setSelectedDestination(destination);
    accept();
}

bool SourceDestinationsSheet::eventFilter(QObject *watched, QEvent *event)
{
    // Each row is a button: Return, Enter and Space press the current one. Return must not reach
    // the sheet's default button, which would close it without choosing.
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool press =
            key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
        // Enter on the keypad carries KeypadModifier, so that one is masked out before requiring
        // none. Shift+Return, or a press with no current item, goes on to the normal handling.
        if (press && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && list_->currentItem()) {
            choose(list_->currentItem()->data(indexRole).toInt());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The cases are ordered by how much is known: no routing reported, nothing found while some
// destinations are unreported, nothing found otherwise, then the list. Testing the plain empty
// case earlier would present missing reports as "Not Routed Anywhere".
void SourceDestinationsSheet::refresh()
{
    const RouterState &state = controller_.state();
    const RouterController::SourceFanOut fan = controller_.fanOut(source_);
    const QString level = levelPhrase();
    const QString label = sourceLabel();
    setWindowTitle(title());
    const auto empty = [this](const QString &symbol, const QString &title, const QString &description) {
        emptySymbol_->setSymbol(symbol);
        emptyTitle_->setText(title);
        emptyDescription_->setText(description);
        pages_->setCurrentIndex(0);
    };
    if (!fan.levelReported) {
        empty(QStringLiteral("questionmark.circle"), tr("Routing Not Reported"),
              tr("This router hasn't reported any routing") +
                  (level.isEmpty() ? QString() : tr(" for ") + level) + tr(". Where input ") +
                  QString::number(sourceNumber()) + tr(" goes is unknown, not empty."));
        return;
    }
    // With 40 destinations of which 12 are unreported, the text speaks of "None of the 28
    // destinations" described and "the other 12".
    if (fan.destinations.isEmpty() && fan.unreportedCount > 0) {
        const qint64 unreported = fan.unreportedCount;
        const qint64 described = qint64(state.destinations.size()) - unreported;
        empty(QStringLiteral("questionmark.circle"), tr("None Reported"),
              tr("None of the ") + counted(described, tr("destination"), tr("destinations")) +
                  tr(" this router has described is taking ") + label + tr(". It has said ") +
                  tr("nothing about the other ") + QString::number(unreported) + tr(", so this input may ") +
                  tr("still be feeding one of them."));
        return;
    }
    if (fan.destinations.isEmpty()) {
        empty(QStringLiteral("cable.connector.slash"), tr("Not Routed Anywhere"),
              tr("No destination on this router is taking ") + label + QLatin1Char('.'));
        return;
    }
    pages_->setCurrentIndex(1);
    const qint64 fed = fan.destinations.size();
    // Reads like "Camera feeds 3 destinations on Video", and ends after the count when there is no
    // level phrase.
    summary_->setText(label + tr(" feeds ") + counted(fed, tr("destination"), tr("destinations")) +
                      (level.isEmpty() ? QString() : tr(" on ") + level));
    header_->setText(counted(fed, tr("destination"), tr("destinations")));
    footer_->setVisible(fan.unreportedCount > 0);
    footer_->setText(QString::number(fan.unreportedCount) + QLatin1Char(' ') +
                     (fan.unreportedCount == 1
                          ? tr("destination has not been reported by this router, and is")
                          : tr("destinations have not been reported by this router, and are")) +
                     tr(" not included."));
    showRows(fan.destinations);
}

// Items are kept by destination, so the scroll position, the current row and the pointer's
// row stay while the router reports: only destinations that start or stop taking the source
// add or remove an item.
void SourceDestinationsSheet::showRows(const QList<int> &destinations)
{
    const QSet<int> wanted(destinations.cbegin(), destinations.cend());
    // Bottom to top, because taking a row shifts those below it up. takeItem hands over ownership,
    // so the item is deleted here.
    for (int row = list_->count() - 1; row >= 0; --row)
        if (!wanted.contains(list_->item(row)->data(indexRole).toInt()))
            delete list_->takeItem(row);
    // After each step, rows 0 to at match the destinations in order. Going from 2, 5, 9 to 5, 7,
    // 9: 2 was deleted above and 5 stays; 9 stands where 7 belongs and no 7 is found below, so a
    // new item goes in at row 1, which leaves 9 in place at row 2.
    for (qsizetype at = 0; at < destinations.size(); ++at) {
        QListWidgetItem *item = list_->item(int(at));
        if (!item || item->data(indexRole).toInt() != destinations[at]) {
            item = nullptr;
            // Rows before this one are already settled, so the search starts below it.
            for (int row = int(at) + 1; row < list_->count() && !item; ++row)
                if (list_->item(row)->data(indexRole).toInt() == destinations[at])
                    item = list_->takeItem(row);
            if (!item) {
                item = new QListWidgetItem;
                item->setData(indexRole, destinations[at]);
            }
            list_->insertItem(int(at), item);
        }
        // Kept items are filled too, since a label, number or lock can change while the
        // destination stays.
        fill(item, destinations[at]);
    }
}

void SourceDestinationsSheet::fill(QListWidgetItem *item, int destination) const
{
    const RouterState &state = controller_.state();
    const Port *port = RouterState::findPort(destination, state.destinations);
    // Without a port, index 4 reads "Destination 5", matching the number from shownNumber.
    item->setText(port ? port->label : tr("Destination %1").arg(qint64(destination) + 1));
    item->setData(numberRole, QString::number(shownNumber(port, destination)));
    item->setData(lockedRole, state.isLocked(destination));
    // The delegate draws the lock only as a symbol, so this puts it in words for assistive
    // technology. The empty QVariant clears it once the destination is unlocked.
    item->setData(Qt::AccessibleDescriptionRole, state.isLocked(destination) ? tr("Locked") : QVariant());
    item->setToolTip(tr("Shows this destination in the routing panel. Doesn't change any routing."));
}

#include "moc_SourceDestinationsSheet.cpp"
