/*
 * Shows the desk's buttons as a list with a pencil per row, along with a count stepper and a
 * notice. Data comes in through show(), which keeps a copy and updates the model, the stepper, the
 * notice, the list's height and an open editor; what the operator does goes out through the
 * callbacks. The list has a fixed height taken from its rows, so sizeList() must run again when
 * their texts or the width change. Presses on rows are caught in eventFilter(), while pencils lead
 * to openEditor().
 */
#include "ui/controller/ControllerButtonsCard.h"

#include "ui/controller/ControllerRules.h"
#include "ui/controller/DeskButtonDelegate.h"
#include "ui/controller/DeskButtonList.h"
#include "ui/controller/DeskButtonListModel.h"
#include "ui/design/CardScroll.h"
#include "ui/design/Font.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTForeground.h"
#include "ui/design/VTStepper.h"
#include "ui/design/WrapLabel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

ControllerButtonsCard::ControllerButtonsCard(Callbacks callbacks, QWidget *parent)
    : QWidget(parent)
    , callbacks_(std::move(callbacks))
    , model_(new DeskButtonListModel(this))
{
    auto *heading = new QWidget(this);
    auto *head = new QHBoxLayout(heading);
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(new CardLabel(QStringLiteral("Buttons"), QStringLiteral("square.grid.3x3"), heading));
    head->addStretch();
    countText_ = new QLabel(heading);
    countText_->setObjectName(QStringLiteral("deskButtonCount"));
    countText_->setFont(Font::vtNumeric());
    vtForeground(countText_, SystemColor::secondaryLabel);
    head->addWidget(countText_);
    count_ = new VTStepper(heading);
    count_->setRange(1, 200);
    count_->setAccessibleName(QStringLiteral("Buttons on the desk"));
    // Typing 120 reports 120 once, not 1, 12 and 120 in turn, each of which would go to setCount.
    count_->setKeyboardTracking(false);
    head->addWidget(count_);
    connect(count_, &QSpinBox::valueChanged, this, [this](int value) {
        if (value != shown_.count && callbacks_.setCount)
            callbacks_.setCount(value);
    });

    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    unsure_ = new QWidget(content);
    auto *unsureLine = new QHBoxLayout(unsure_);
    unsureLine->setContentsMargins(0, 0, 0, 0);
    unsureLine->setSpacing(6);
    unsureLine->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 12, VTColor::fault, unsure_), 0,
        Qt::AlignTop);
    unsureText_ = new WrapLabel(QString(), unsure_);
    unsureText_->setFont(Font::vtFootnote());
    unsureText_->setTextFormat(Qt::PlainText);
    unsureLine->addWidget(unsureText_, 1);
    unsure_->hide();
    column->addWidget(unsure_);

    list_ = new DeskButtonList(content);
    list_->setModel(model_);
    list_->setItemDelegate(new DeskButtonDelegate(list_));
    list_->setUniformItemSizes(false);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // The list is as tall as its rows; the card's scroll view scrolls it when the column is short.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->setAccessibleName(QStringLiteral("Buttons"));
    list_->viewport()->setAutoFillBackground(false);
    list_->viewport()->setBackgroundRole(QPalette::Window);
    // Mouse and resize events arrive at the viewport, key presses at the list itself, so
    // eventFilter() watches both.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    list_->setMouseTracking(true);
    column->addWidget(new CardScroll(list_, content), 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new RouterCard(heading, content, 12, this));
}

QLabel *ControllerButtonsCard::unsureLabel() const
{
    return unsureText_;
}

void ControllerButtonsCard::show(const Inputs &inputs)
{
    // Compared before setRows() replaces the old rows.
    const bool countChanged = inputs.rows.size() != model_->rows().size();
    shown_ = inputs;
    const bool rowsChanged = model_->setRows(inputs.rows);
    if (countChanged)
        addPencils();
    model_->setMarks(inputs.selected, inputs.live, inputs.preview);
    model_->setConnected(inputs.isConnected);
    countText_->setText(QString::number(inputs.count));
    {
        // Blocked because the clamp can change the value: a count of 250 puts 200 in the stepper,
        // which the handler would otherwise send out as a new count. The text beside it still
        // reads 250.
        const QSignalBlocker quiet(count_);
        count_->setValue(int(std::clamp<qint64>(inputs.count, 1, 200)));
    }
    unsure_->setVisible(!inputs.unsure.isEmpty());
    if (!inputs.unsure.isEmpty())
        unsureText_->setText(ControllerRules::unsureNotice(inputs.unsure));
    // Only the rows' texts and the list's width set its height; a cut changes neither.
    if (rowsChanged)
        sizeList();
    // Comes last, so the editor asks for its inputs when shown_ and the model are already up to
    // date.
    if (editor_)
        editor_->refresh();
}

void ControllerButtonsCard::sizeList()
{
    // Rows are asked one by one, since wrapped lines make their heights differ.
    int height = 0;
    for (int i = 0; i < model_->rowCount(); ++i)
        height += list_->sizeHintForIndex(model_->index(i)).height();
    list_->setFixedHeight(height + 2);
}

QRect ControllerButtonsCard::rowRect(qint64 number) const
{
    // Rows are taken to be numbered from 1 without gaps: button 5 is row 4.
    return list_->visualRect(model_->index(int(number - 1)));
}

QToolButton *ControllerButtonsCard::pencil(qint64 number) const
{
    // Null when the row has no pencil or the number has no row.
    return qobject_cast<QToolButton *>(list_->indexWidget(model_->index(int(number - 1))));
}

QToolButton *ControllerButtonsCard::makePencil(qint64 number)
{
    auto *pencil = new QToolButton(list_->viewport());
    pencil->setAutoRaise(true);
    pencil->setFocusPolicy(Qt::StrongFocus);
    pencil->setIconSize(QSize(14, 14));
    pencil->setToolTip(QStringLiteral("Change what button %1 does").arg(number));
    pencil->setAccessibleName(QStringLiteral("Edit button %1").arg(number));
    pencil->setIcon(SymbolIcon::icon(QStringLiteral("pencil"), SystemColor::accent));
    connect(pencil, &QToolButton::clicked, this, [this, number] { openEditor(number); });
    return pencil;
}

// A new count of rows comes with new rows, which have no pencils yet. Each follows its row in the
// Tab order; the list makes a pencil's row current, and so scrolls to it, as the pencil takes focus.
void ControllerButtonsCard::addPencils()
{
    QWidget *before = list_;
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex index = model_->index(row);
        QWidget *pencil = list_->indexWidget(index);
        if (!pencil) {
            pencil = makePencil(model_->rows()[row].number);
            list_->setIndexWidget(index, pencil);
        }
        // The whole chain is set again, pencils already present included, so a new one falls into
        // its row's place.
        QWidget::setTabOrder(before, pencil);
        before = pencil;
    }
}

void ControllerButtonsCard::openEditor(qint64 number)
{
    // Must come before editing_ is set: closing hides the old editor, and its closed signal resets
    // editing_.
    if (editor_)
        editor_->close();
    if (!callbacks_.editorInputs || !callbacks_.editorActions)
        return;
    editing_ = number;
    // A copy of the row as it is now, used whenever the callback answers with another number. If
    // row 10 goes while its editor is open and the callback returns a default row, the editor
    // still reads "Button 10".
    const DeskButton fallback =
        number >= 1 && number <= model_->rows().size() ? model_->rows()[number - 1] : DeskButton{};
    auto inputs = [this, number, fallback] {
        ButtonRowInputs made = callbacks_.editorInputs(number);
        if (made.row.number != number)
            made.row = fallback;
        return made;
    };
    // The actions are fetched anew at each choice, so they are the ones that hold at that moment.
    editor_ = new ButtonRowEditor(
        inputs, [this, number] { return callbacks_.editorActions(number); }, this);
    connect(editor_, &ButtonRowEditor::closed, this, [this] { editing_.reset(); });
    const QRect row = rowRect(number);
    const QPoint anchor = list_->viewport()->mapToGlobal(DeskButtonDelegate::pencilRect(row).bottomLeft());
    // Centred on the pencil's left edge. The constructor has already sized the editor, so its
    // width and height can be used before it is shown.
    QPoint at = anchor - QPoint(editor_->width() / 2, 0);
    // Whole on the screen the pencil is on, moved in from an edge it would cross.
    if (const QScreen *screen = QGuiApplication::screenAt(anchor)) {
        const QRect room = screen->availableGeometry();
        // right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919 an editor
        // 380 wide starts at 1540 at most. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires, when the editor is larger than the screen.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() + 1 - editor_->width())));
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() + 1 - editor_->height())));
    }
    editor_->move(at);
    editor_->show();
}

bool ControllerButtonsCard::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = list_->indexAt(mouse->position().toPoint());
        if (!index.isValid() || mouse->button() != Qt::LeftButton)
            return false;
        const QRect rect = list_->visualRect(index);
        // Only a release on the drawn button selects; elsewhere in the row nothing happens here,
        // and the view gets the event either way.
        if (DeskButtonDelegate::buttonRect(rect).contains(mouse->position().toPoint()) &&
            shown_.isConnected && callbacks_.select)
            callbacks_.select(model_->rows()[index.row()].number);
        return false;
    }
    // Rows are laid out again at once at each width, so a narrower card never cuts off their
    // pencils, not even for the moment a delayed layout would take.
    // Route and tally lines wrap to the width, so the rows' heights follow it too.
    if (watched == list_->viewport() && event->type() == QEvent::Resize) {
        const auto *resize = static_cast<QResizeEvent *>(event);
        list_->doItemsLayout();
        // sizeList() changes the height and can so cause another resize; testing the width ends
        // that round.
        if (resize->size().width() != resize->oldSize().width())
            sizeList();
        return false;
    }
    if (watched == list_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = list_->currentIndex();
        const bool press =
            key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Other keys, and presses with no current row, stay with the view.
        if (!current.isValid() || !press)
            return false;
        if (shown_.isConnected && callbacks_.select)
            callbacks_.select(model_->rows()[current.row()].number);
        // Taken even while disconnected, so the view does not act on the key itself.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_ControllerButtonsCard.cpp"
