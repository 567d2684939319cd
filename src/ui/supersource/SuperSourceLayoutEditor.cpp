/*
 * Edits draft_, a copy of the layout handed in, through a scrolling form of three sections above
 * the Cancel and Save buttons. refresh derives the Save button's state, the footers and the
 * preview from the draft, and rebuildRows remakes the input menus when the switch or the boxes
 * change. Each box's input is also held in remembered_ under the box's index, and commit uses
 * keepSources_ to decide whether those inputs reach the result. The sections create the widgets
 * that refresh writes to, so they are built before it first runs.
 */
#include "ui/supersource/SuperSourceLayoutEditor.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SymbolIcon.h"
#include "ui/supersource/LayoutTile.h"
#include "ui/supersource/SuperSourceStage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The layout makes the group box the parent of the body and footer, so whoever takes the returned
// box takes them too.
QGroupBox *section(const QString &title, QWidget *body, QLabel *footer = nullptr)
{
    auto *box = new QGroupBox(title);
    auto *column = new QVBoxLayout(box);
    column->addWidget(body);
    if (footer) {
        vtFootnoteStyle(footer);
        footer->setTextFormat(Qt::PlainText);
        column->addWidget(footer);
    }
    return box;
}

// The colour follows the box index, not the row position, so a box keeps its mark when an earlier
// one is off.
QPixmap boxSwatch(int index)
{
    QPixmap pixmap(12, 12);
    // A new pixmap's pixels are undefined, and the rounded rectangle does not cover the corners.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SuperSourceStage::hue(index));
    painter.drawRoundedRect(QRectF(0, 0, 12, 12), 3, 3);
    return pixmap;
}

} // namespace

// input_ is declared before draft_ and so is initialised first. That lets draft_ copy from
// input_.layout, since the parameter has already been moved from.
SuperSourceLayoutEditor::SuperSourceLayoutEditor(Input input, QWidget *parent)
    : QDialog(parent)
    , input_(std::move(input))
    , draft_(input_.layout)
{
    setObjectName(QStringLiteral("superSourceLayoutEditor"));
    setWindowTitle(tr("Edit Layout"));
    // Set before inputsSection runs, which reads it for the switch and the first rows.
    keepSources_ = LayoutTile::setsCameras(draft_);
    // One entry for each box, switched off or not, so the indexes match draft_.boxes.
    for (const SuperSourceBox &box : draft_.boxes)
        remembered_.append(box.source);
    new ScreenTracker(this, QStringLiteral("SuperSource/LayoutEditor"));

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setSpacing(14);
    column->addWidget(layoutSection());
    column->addWidget(inputsSection());
    column->addWidget(arrangementSection());
    column->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    auto *buttons = new QDialogButtonBox;
    buttons->addButton(QDialogButtonBox::Cancel)->setAutoDefault(false);
    save_ = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    vtConfirmButton(save_);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, &SuperSourceLayoutEditor::commit);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(scroll, 1);
    layout->addWidget(buttons);
    SheetFit::follow(this, [this](QSizeF window) { setFixedSize(460, int(sheetHeight(window.height()))); });
    refresh();
}

// Unlike QString::trimmed, this leaves line breaks in place. For " \tWide " start stops at 2 and
// end at 6, which gives "Wide"; for text that is all blanks the two meet and the result is empty.
QString SuperSourceLayoutEditor::trimmed(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(text[start]))
        ++start;
    while (end > start && blank(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

QString SuperSourceLayoutEditor::arrangementFooter(int activeBoxes)
{
    return tr("%1 %2 on. Drag on the panel's own canvas and use Take Boxes from Switcher to record a new "
              "arrangement here.")
        .arg(activeBoxes)
        .arg(LayoutTile::boxes(activeBoxes));
}

double SuperSourceLayoutEditor::sheetHeight(double windowHeight)
{
    // Leaves 80 of the window's height free within fixed limits: a window of 600 gives 520, one of
    // 400 gives 360 and one of 900 gives 620.
    return std::clamp(windowHeight - 80, 360.0, 620.0);
}

QWidget *SuperSourceLayoutEditor::layoutSection()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    name_ = new QLineEdit(draft_.name);
    name_->setAccessibleName(tr("Name"));
    // textEdited reports typing but not setText. A new name needs a refresh because Save depends
    // on it; the set field below needs none, as refresh reads nothing from the set.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString &text) {
        draft_.name = text;
        refresh();
    });
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Name")));
    nameRow->addWidget(name_, 1);
    column->addLayout(nameRow);
    auto *setRow = new QHBoxLayout;
    setRow->setSpacing(8);
    setRow->addWidget(new QLabel(tr("Set")));
    set_ = new QLineEdit(draft_.group);
    set_->setPlaceholderText(tr("None"));
    set_->setAccessibleName(tr("Set"));
    connect(set_, &QLineEdit::textEdited, this, [this](const QString &text) { draft_.group = text; });
    setRow->addWidget(set_, 1);
    // With no existing sets the button is not made, and setMenuButton() returns null.
    if (!input_.groups.isEmpty()) {
        setMenu_ = new QToolButton;
        setMenu_->setIcon(SymbolIcon::icon(QStringLiteral("chevron.down")));
        setMenu_->setAutoRaise(true);
        setMenu_->setPopupMode(QToolButton::InstantPopup);
        vtNoMenuIndicator(setMenu_);
        setMenu_->setToolTip(tr("Use an existing set"));
        setMenu_->setAccessibleName(tr("Use an existing set"));
        auto *menu = new QMenu(setMenu_);
        // setText does not raise textEdited, so the draft is written here as well as the field.
        const auto choose = [this](const QString &group) {
            draft_.group = group;
            set_->setText(group);
        };
        menu->addAction(tr("None"), this, [choose] { choose(QString()); });
        menu->addSeparator();
        for (const QString &group : input_.groups)
            menu->addAction(vtLiteralMnemonics(group), this, [choose, group] { choose(group); })
                ->setIconVisibleInMenu(false);
        setMenu_->setMenu(menu);
        setRow->addWidget(setMenu_);
    }
    column->addLayout(setRow);
    return section(tr("Layout"), body);
}

QWidget *SuperSourceLayoutEditor::inputsSection()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    keep_ = new QCheckBox(tr("Save inputs with this layout"));
    keep_->setChecked(keepSources_);
    // Connected after setChecked, so the opening state does not call the handler while rows_, the
    // footer and save_ are still null.
    connect(keep_, &QCheckBox::toggled, this, [this](bool on) {
        keepSources_ = on;
        rebuildRows();
        refresh();
    });
    column->addWidget(keep_);
    rows_ = new QVBoxLayout;
    column->addLayout(rows_);
    inputsFooter_ = new QLabel;
    rebuildRows();
    return section(tr("Inputs"), body, inputsFooter_);
}

QWidget *SuperSourceLayoutEditor::arrangementSection()
{
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    stage_ = new SuperSourceStage;
    stage_->setFixedSize(234, 132);
    column->addWidget(stage_, 0, Qt::AlignHCenter);
    // Without reported boxes there is nothing to take, and takeButton() returns null.
    if (input_.liveBoxes) {
        take_ = new QToolButton;
        take_->setText(tr("Take Boxes from Switcher"));
        take_->setIcon(SymbolIcon::icon(QStringLiteral("arrow.down.to.line")));
        take_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        take_->setAutoRaise(true);
        take_->setFont(Font::vtFootnote());
        connect(take_, &QToolButton::clicked, this, &SuperSourceLayoutEditor::takeBoxes);
        column->addWidget(take_, 0, Qt::AlignLeft);
    }
    arrangementFooter_ = new QLabel;
    return section(tr("Arrangement"), body, arrangementFooter_);
}

// Makes one row for each enabled box, or none while the switch is off. Deleting a row also deletes
// the menu inside it, so menus_ has to be cleared along with rowWidgets_ or it would keep dangling
// pointers.
void SuperSourceLayoutEditor::rebuildRows()
{
    qDeleteAll(rowWidgets_);
    rowWidgets_.clear();
    menus_.clear();
    if (!keepSources_)
        return;
    // i stays the box's own index. With the second of three boxes off, the rows read "Box 1" and
    // "Box 3", and the last menu writes to index 2.
    for (qsizetype i = 0; i < draft_.boxes.size(); ++i) {
        if (!draft_.boxes[i].enabled)
            continue;
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("superSourceInputRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(10);
        auto *mark = new QLabel;
        mark->setPixmap(boxSwatch(int(i)));
        line->addWidget(mark);
        const QString title = tr("Box %1").arg(i + 1);
        line->addWidget(new QLabel(title));
        line->addStretch(1);
        auto *menu = new QComboBox;
        menu->setAccessibleName(title);
        // -1 stands for a box with no input of its own, both here and in the lookup below. The
        // separator takes index 1, so the switcher's inputs start at 2.
        menu->addItem(tr("Leave alone"), QVariant::fromValue<qint64>(-1));
        menu->insertSeparator(1);
        for (const Port &port : input_.sources)
            menu->addItem(port.label, QVariant::fromValue<qint64>(port.index));
        const qint64 current = draft_.boxes[i].source.value_or(-1);
        int shown = menu->findData(QVariant::fromValue<qint64>(current));
        if (shown < 0) {
            // An input the switcher does not offer stays as it is until it is changed.
            menu->addItem(input_.sourceName ? input_.sourceName(current) : QString::number(current),
                          QVariant::fromValue<qint64>(current));
            shown = menu->count() - 1;
        }
        menu->setCurrentIndex(shown);
        // activated is raised by the operator's choice, not by setCurrentIndex.
        connect(menu, &QComboBox::activated, this, [this, menu, i](int index) {
            const qint64 value = menu->itemData(index).toLongLong();
            const std::optional<qint64> source = value < 0 ? std::nullopt : std::optional<qint64>(value);
            // Written to both places: the preview and later rebuilds read the draft, while commit
            // takes its inputs from remembered_.
            draft_.boxes[i].source = source;
            remembered_[i] = source;
        });
        line->addWidget(menu);
        rows_->addWidget(row);
        rowWidgets_.append(row);
        menus_.append(menu);
    }
}

// Needs save_, the stage and both footers to exist, so the constructor calls it last.
void SuperSourceLayoutEditor::refresh()
{
    save_->setEnabled(!trimmed(draft_.name).isEmpty());
    inputsFooter_->setText(keepSources_
                               ? tr("Recalling this layout will move the boxes AND set these cameras.")
                               : tr("Recalling this layout will move the boxes and leave whatever each "
                                    "one is showing alone. Turn this on to make one press set the whole "
                                    "shot."));
    SuperSourceStage::Drawing drawing;
    drawing.boxes = draft_.boxes;
    drawing.detail = SuperSourceStage::Detail::full;
    drawing.border = draft_.border;
    // The callback holds copies instead of the dialog, so a drawing kept by the stage does not
    // reach back into it. With the switch off it answers "unchanged" for each box.
    const bool keep = keepSources_;
    const auto name = input_.sourceName;
    drawing.sourceName = [keep, name](std::optional<qint64> source) {
        return keep && name ? name(source) : QStringLiteral("unchanged");
    };
    stage_->setDrawing(drawing, std::nullopt);
    arrangementFooter_->setText(arrangementFooter(draft_.activeBoxCount()));
}

// Takes the boxes as they were handed over in input_, not a new reading from the switcher. Inputs
// picked so far are replaced along with the boxes; the name, set and border stay.
void SuperSourceLayoutEditor::takeBoxes()
{
    if (!input_.liveBoxes)
        return;
    draft_.boxes = *input_.liveBoxes;
    // Refilled before the rows are rebuilt, because the menus index remembered_ by box and the
    // number of boxes may have changed.
    remembered_.clear();
    for (const SuperSourceBox &box : draft_.boxes)
        remembered_.append(box.source);
    rebuildRows();
    refresh();
}

void SuperSourceLayoutEditor::commit()
{
    // commit is public and can be called without the Save button, so the name is tested again.
    if (trimmed(draft_.name).isEmpty())
        return;
    SuperSourceLayout result = draft_;
    // Trimmed on the result alone, which leaves the fields as typed.
    result.name = trimmed(result.name);
    result.group = trimmed(result.group);
    // With the switch off each box loses its input, even one that is not enabled, so a recall
    // moves the boxes without setting cameras.
    for (qsizetype i = 0; i < result.boxes.size(); ++i) {
        if (!keepSources_)
            result.boxes[i].source.reset();
        else if (i < remembered_.size())
            result.boxes[i].source = remembered_[i];
    }
    // The result is handed on before accept() ends the dialog.
    if (input_.save)
        input_.save(result);
    accept();
}

#include "moc_SuperSourceLayoutEditor.cpp"
