/*
 * Builds the pane for the super source's boxes: a row of picker items, a row for selecting and
 * arranging several boxes, and the editor of the selected one. User actions go to the workspace,
 * and refresh() reads the result back into the widgets, so the workspace holds the state and the
 * widgets only mirror it. The constructor calls refresh() once; later changes show when it is
 * called again. pickerItems_ and toggles_ run in parallel, and the position in either list is the
 * box's index.
 */
#include "ui/supersource/SuperSourceBoxPane.h"

#include "drivers/switcher/supersource/SuperSourceArrange.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Divider.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/supersource/SuperSourceBoxEditor.h"
#include "ui/supersource/SuperSourceStage.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QAbstractButton>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QColor named(SystemColor name, double alpha = 1)
{
    return VTColor::withAlpha(SystemColors::current(name), alpha);
}

// One box of the picker: swatch, number, OFF while off, and the source line.
class PickerItem : public QAbstractButton {
public:
    PickerItem(int index, QWidget *parent)
        : QAbstractButton(parent)
        , index_(index)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setFocusPolicy(Qt::TabFocus);
    }
    // Stands in for the clicked signal so that the handler learns whether Shift or Ctrl was held.
    // It may be empty; both event handlers test it before the call.
    std::function<void(bool additive)> onClick;
    SuperSourceBox box;
    QString source;
    bool edited = false;
    bool arranged = false;

    QSize sizeHint() const override
    {
        // The height adds top margin, number row, gap, source line and bottom margin: 6 + 12 + 3 +
        // 14 + 6 = 41 for a 14 px font. paintEvent places its rows with the same numbers.
        return {96, 6 + 12 + 3 + QFontMetrics(Font::vtFootnote()).height() + 6};
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A release outside the item cancels the click, as with other buttons. A handled release
        // does not reach the base class, which would flip the check and emit clicked; the check is
        // set by refresh() instead.
        if (event->button() == Qt::LeftButton && isEnabled() &&
            rect().contains(event->position().toPoint()) && onClick) {
            onClick(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
            event->accept();
            return;
        }
        QAbstractButton::mouseReleaseEvent(event);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Acts on the press and passes the modifiers on, so Shift+Space adds to the selection as
        // Shift+click does. Other keys keep the base class's handling.
        if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && onClick) {
            onClick(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier));
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled())
            painter.setOpacity(0.5);
        // The inset of 1 leaves room for the widest outline: a 2 px pen centred on this edge
        // reaches just to the widget's border.
        const QRectF area = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Being edited takes precedence over being arranged, here and in the outline below: a box
        // that is both gets the stronger fill and the 2 px line.
        const QColor fill = edited ? named(SystemColor::accent, 0.2)
            : arranged             ? named(SystemColor::accent, 0.1)
                                   : named(SystemColor::quaternaryLabel, 0.35);
        const QPen outline = edited ? QPen(named(SystemColor::accent), 2)
            : arranged              ? QPen(named(SystemColor::accent), 1)
                                    : QPen(named(SystemColor::separator, 0.7), 1);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(area, 7, 7);
        // With the keyboard on it, the ring takes the tile's edge and the tile's own outline
        // steps inside it, so a tile being edited still shows both.
        const bool focused = FocusRing::shows(this);
        painter.setPen(outline);
        painter.setBrush(Qt::NoBrush);
        // The radius shrinks with the inset, 7 - 3 = 4, so the inner corners stay concentric with
        // the outer ones.
        painter.drawRoundedRect(focused ? area.adjusted(3, 3, -3, -3) : area, focused ? 4 : 7,
                                focused ? 4 : 7);
        if (focused)
            FocusRing::paint(painter, QRectF(rect()), 8, DesignEnv::current());
        const QColor hue = SuperSourceStage::hue(index_);
        // The number row is 12 px high and starts at 6; the extra 1 centres the 10 px swatch in
        // it.
        const QRectF swatch(8, 6 + 1, 10, 10);
        painter.setPen(box.enabled ? Qt::NoPen : QPen(VTColor::withAlpha(hue, 0.6), 1));
        painter.setBrush(VTColor::withAlpha(hue, box.enabled ? 0.9 : 0.2));
        painter.drawRoundedRect(swatch.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        QFont bold = Font::vtFootnote();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(named(SystemColor::label));
        painter.drawText(QRectF(swatch.right() + 5, 6, 40, 12), Qt::AlignLeft | Qt::AlignVCenter,
                         QString::number(index_ + 1));
        if (!box.enabled) {
            QFont legend = Font::scaled(9, QFont::Bold);
            legend.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
            painter.setFont(legend);
            painter.setPen(named(SystemColor::tertiaryLabel));
            painter.drawText(QRectF(8, 6, width() - 16, 12), Qt::AlignRight | Qt::AlignVCenter, tr("OFF"));
        }
        painter.setFont(Font::vtFootnote());
        painter.setPen(named(box.enabled ? SystemColor::secondaryLabel : SystemColor::tertiaryLabel));
        // Starts at 6 + 12 + 3 = 21, right below the number row and its gap.
        const QRectF line(8, 6 + 12 + 3, width() - 16, QFontMetricsF(Font::vtFootnote()).height());
        const QString text = box.enabled ? source : QStringLiteral("—");
        // Shortened in the middle, so that names differing only at their end can still be told
        // apart.
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(painter.font()).elidedText(text, Qt::ElideMiddle, line.width()));
    }

private:
    int index_;
};

// A numbered toggle of the arrange selection, filled with the box's hue while selected.
class ArrangeToggle : public QAbstractButton {
public:
    ArrangeToggle(int index, QWidget *parent)
        : QAbstractButton(parent)
        , index_(index)
    {
        // Checked while the box is in the selection, so assistive technology hears it as selected.
        setCheckable(true);
        setFocusPolicy(Qt::TabFocus);
        setText(QString::number(index + 1));
        setToolTip(tr("Include box %1 in align and distribute").arg(index + 1));
        setAccessibleName(tr("Box %1 selected for arranging").arg(index + 1));
    }
    QSize sizeHint() const override
    {
        QFont bold = Font::vtFootnote();
        bold.setBold(true);
        // Short numbers share the minimum width of 18; a bold number 15 px wide gives 15 + 8 = 23.
        return {std::max(18, QFontMetrics(bold).horizontalAdvance(text()) + 8), 20};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(isChecked() ? VTColor::withAlpha(SuperSourceStage::hue(index_), 0.85)
                                     : named(SystemColor::quaternaryLabel, 0.35));
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
        if (FocusRing::shows(this))
            FocusRing::paint(painter, QRectF(rect()), 7, DesignEnv::current());
        QFont bold = Font::vtFootnote();
        bold.setBold(true);
        painter.setFont(bold);
        painter.setPen(isChecked() ? QColor(Qt::white) : named(SystemColor::label));
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    int index_;
};

// The glyph of an align or distribute button: a guide line and two bars.
QIcon arrangeGlyph(int kind)
{
    // Drawn at 32 px and shown by glyphButton at 14, so all coordinates below refer to the 32 px
    // square.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink = SystemColors::current(SystemColor::label);
    painter.setPen(QPen(ink, 2.5));
    painter.setBrush(ink);
    // Kinds 0 to 2 are left, centre and right, 3 to 5 top, middle and bottom, 6 distributes across
    // and any other kind down. makeArrangeRow passes its loop index as the kind and relies on this
    // numbering.
    const bool vertical = kind >= 3 && kind <= 5;
    // The guide line sits at 5 for left and top, at 27 for right and bottom, and at 16, the
    // middle, otherwise.
    const int line = kind == 0 || kind == 3 ? 5 : kind == 2 || kind == 5 ? 27 : 16;
    if (kind <= 5) {
        const double longBar = 20;
        const double shortBar = 12;
        auto start = [&](double length) {
            // Where a bar begins along the aligned axis, so that both bars meet the guide. For
            // kind 2 the bars of 20 and 12 start at 6 and 14 and both end at 26; for kind 1 they
            // start at 6 and 10 and share the centre 16.
            return kind == 0 || kind == 3 ? 6.0 : kind == 2 || kind == 5 ? 26.0 - length : 16 - length / 2;
        };
        if (vertical) {
            painter.drawLine(4, line, 28, line);
            painter.drawRect(QRectF(7, start(longBar), 7, longBar));
            painter.drawRect(QRectF(18, start(shortBar), 7, shortBar));
        } else {
            painter.drawLine(line, 4, line, 28);
            painter.drawRect(QRectF(start(longBar), 7, longBar, 7));
            painter.drawRect(QRectF(start(shortBar), 18, shortBar, 7));
        }
    } else if (kind == 6) {
        // Three equal bars centred on 6, 16 and 26, hence the shift by half their width of 5.
        for (int x : {6, 16, 26})
            painter.drawRect(QRectF(x - 2.5, 8, 5, 16));
    } else {
        for (int y : {6, 16, 26})
            painter.drawRect(QRectF(8, y - 2.5, 16, 5));
    }
    return QIcon(pixmap);
}

QFrame *horizontalLine()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QToolButton *glyphButton(int kind, const QString &help)
{
    auto *button = new QToolButton;
    // The ink colour is fixed in the pixmap once drawn, so the icon has to be drawn anew when the
    // appearance changes.
    followAppearance(button, [button, kind] { button->setIcon(arrangeGlyph(kind)); });
    button->setIconSize(QSize(14, 14));
    button->setAutoRaise(true);
    button->setToolTip(help);
    button->setAccessibleName(help);
    return button;
}

} // namespace

SuperSourceBoxPane::SuperSourceBoxPane(SuperSourceWorkspace &workspace, QWidget *parent)
    : QWidget(parent)
    , workspace_(workspace)
    , picker_(new QHBoxLayout)
    , editor_(new SuperSourceBoxEditor([this](const SuperSourceBox &box, quint16 mask) {
        // The box shown is the box written, also when the picked number lies beyond the report.
        const int shownIndex = std::min(workspace_.selectedBox(), workspace_.boxCount() - 1);
        // With four boxes reported and number 5 selected, the index is min(5, 3) = 3. refresh()
        // clamps in the same way when it picks the box for the editor; the two must agree, or an
        // edit would land on another box than the one shown.
        workspace_.writeBox(box, shownIndex, mask);
    }))
{
    setObjectName(QStringLiteral("superSourceBoxPane"));
    // Comes before refresh(), which through fitBoxes() adds toggles to this row and sets the state
    // of its buttons.
    arrangeRow_ = makeArrangeRow();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    picker_->setSpacing(6);
    column->addLayout(picker_);
    column->addWidget(horizontalLine());
    column->addWidget(arrangeRow_);
    column->addWidget(horizontalLine());
    column->addWidget(editor_);
    column->addStretch(1);
    // Last, because it touches the picker, the arrange row and the editor, which all have to exist
    // by now.
    refresh();
}

QWidget *SuperSourceBoxPane::makeArrangeRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto *legend = new QLabel(tr("ARRANGE"));
    vtLegendStyle(legend);
    layout->addWidget(legend);
    toggleRow_ = new QHBoxLayout;
    toggleRow_->setSpacing(6);
    layout->addLayout(toggleRow_);
    clear_ = new QToolButton;
    clear_->setText(tr("Clear"));
    clear_->setAutoRaise(true);
    clear_->setFont(Font::vtFootnote());
    connect(clear_, &QToolButton::clicked, this, [this] { workspace_.clearArranged(); });
    layout->addWidget(clear_);
    layout->addWidget(verticalDivider(row, 14));
    // In the order of SuperSourceArrange::allAlignments and of the glyph kinds 0 to 5: one index
    // picks the help, the glyph and the alignment below. An added alignment needs an entry here
    // too, or the lookup runs past the list.
    const QStringList helps{tr("Align Left"), tr("Align Centre"), tr("Align Right"),
                            tr("Align Top"),  tr("Align Middle"), tr("Align Bottom")};
    for (size_t i = 0; i < SuperSourceArrange::allAlignments.size(); ++i) {
        auto *button = glyphButton(int(i), helps[qsizetype(i)]);
        const auto alignment = SuperSourceArrange::allAlignments[i];
        // The alignment is captured by value, since the loop variable is gone by the time the
        // button is clicked.
        connect(button, &QToolButton::clicked, this, [this, alignment] { workspace_.align(alignment); });
        layout->addWidget(button);
        align_.append(button);
    }
    across_ = glyphButton(6, tr("Distribute Horizontally"));
    down_ = glyphButton(7, tr("Distribute Vertically"));
    connect(across_, &QToolButton::clicked, this, [this] { workspace_.distribute(true); });
    connect(down_, &QToolButton::clicked, this, [this] { workspace_.distribute(false); });
    layout->addWidget(across_);
    layout->addWidget(down_);
    layout->addStretch(1);
    layout->addSpacing(6);
    return row;
}

// A picker item and an arrange toggle per box the switcher reports; the ones the count keeps stay,
// with a press or the keyboard on them, and only boxes that came or went are added or removed.
void SuperSourceBoxPane::fitBoxes(int count)
{
    // Boxes go from the end only, because each item and toggle has its index built in; removing
    // one from the middle would leave the later ones with wrong numbers. Deleting a widget also
    // takes it out of its layout.
    while (pickerItems_.size() > count) {
        delete pickerItems_.takeLast();
        delete toggles_.takeLast();
    }
    // Starts after the items that were kept: going from 2 boxes to 4 creates only those with index
    // 2 and 3.
    for (int i = int(pickerItems_.size()); i < count; ++i) {
        auto *item = new PickerItem(i, this);
        item->onClick = [this, i](bool additive) {
            if (additive)
                workspace_.select(i, true);
            else
                workspace_.dragSelect(i);
        };
        picker_->addWidget(item);
        pickerItems_.append(item);
        auto *toggle = new ArrangeToggle(i, arrangeRow_);
        // Connected to clicked and not to toggled, so the setChecked calls in refresh() do not
        // change the selection in turn.
        connect(toggle, &QAbstractButton::clicked, this, [this, i] { workspace_.toggleArranged(i); });
        toggleRow_->addWidget(toggle);
        toggles_.append(toggle);
    }
}

// Copies the workspace's state into the widgets and can be called at any time after construction.
// Picker items and toggles are set through plain members and setChecked, neither of which triggers
// their click handlers.
void SuperSourceBoxPane::refresh()
{
    const QList<SuperSourceBox> boxes = workspace_.liveBoxes();
    // Has to come before the loop, which expects an item and a toggle for every reported box.
    if (pickerItems_.size() != boxes.size())
        fitBoxes(int(boxes.size()));
    const bool ready = workspace_.ready();
    const QSet<int> &selection = workspace_.selection();
    for (qsizetype i = 0; i < boxes.size(); ++i) {
        auto *item = static_cast<PickerItem *>(pickerItems_[i]);
        item->box = boxes[i];
        item->source = workspace_.sourceName(boxes[i].source);
        item->edited = workspace_.selectedBox() == i;
        item->arranged = selection.contains(int(i));
        item->setEnabled(ready);
        item->setToolTip(boxes[i].enabled ? tr("Edit box %1 — %2").arg(i + 1).arg(item->source)
                                          : tr("Edit box %1, which is off").arg(i + 1));
        item->setAccessibleName(tr("Box %1, %2").arg(i + 1).arg(boxes[i].enabled ? item->source : tr("off")));
        // The drawing does not use the check; it tells assistive technology which box is being
        // edited. setChecked has no effect on a button that is not checkable, hence the order.
        item->setCheckable(true);
        item->setChecked(item->edited);
        // The values above were written to plain members, which do not cause a repaint by
        // themselves.
        item->update();
        // A click has flipped the check already; the selection decides (the last member stays).
        toggles_[i]->setChecked(selection.contains(int(i)));
        toggles_[i]->update();
    }
    const qsizetype picked = selection.size();
    // Aligning takes at least two boxes, and distributing three, since with two there is none in
    // between to space out. So with 2 picked the align buttons work and the distribute buttons
    // stay disabled. Clear depends on the count alone and shows even while the workspace is not
    // ready.
    clear_->setVisible(picked >= 2);
    for (QToolButton *button : std::as_const(align_))
        button->setEnabled(picked >= 2 && ready);
    across_->setEnabled(picked >= 3 && ready);
    down_->setEnabled(picked >= 3 && ready);
    arrangeRow_->setToolTip(picked >= 2 ? tr("%1 boxes selected").arg(picked)
                                        : tr("Pick two or more boxes to align them, three to distribute"));
    // With no boxes reported this is -1; value() then returns a default box, where indexing the
    // list would be out of range.
    const int shown = std::min(workspace_.selectedBox(), int(boxes.size()) - 1);
    editor_->setInput(boxes.value(shown), shown,
                      workspace_.eligibleSources(QStringLiteral("ssrc.sources.box")), ready);
}

#include "moc_SuperSourceBoxPane.cpp"
