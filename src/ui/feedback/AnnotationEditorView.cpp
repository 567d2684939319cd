/*
 * Lets the user mark up and crop a screenshot on the sheet's own copy of the attachment. The
 * canvas turns mouse positions into fractions of the picture and signals them; dragTo and release
 * turn those into a mark or a crop, and refresh pushes the resulting state to the widgets.
 * Committed marks are drawn by a worker that redraw starts; flattenedMarks_ counts how many
 * leading marks the shown rendering holds, and the rest are painted as simple shapes. A generation
 * number discards renderings overtaken by a later one. Code that removes marks must call
 * forgetRendering before redraw and refresh.
 */
#include "ui/feedback/AnnotationEditorView.h"

#include "core/BackgroundWork.h"
#include "core/Graphemes.h"
#include "core/RunDetached.h"
#include "core/TextRules.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <QCoro/QCoroFuture>

namespace {
// Both limits are fractions of the picture, not pixels, so they hold at any canvas size: on a
// picture shown 1000 pixels wide, a sideways drag must cover 8 pixels to count as a mark.
constexpr double smallestMark = 0.008;
constexpr double smallestCropSpan = 0.05;
constexpr qsizetype labelLimit = 120;

struct ToolInfo {
    QString title;
    QString symbol;
    QString hint;
};

const QString drawHint = QStringLiteral("Drag on the picture to draw.");

ToolInfo infoOf(const AnnotationEditorView::EditorTool &tool)
{
    if (std::holds_alternative<AnnotationEditorView::CropTool>(tool))
        return {"Crop", "crop", "Drag the part of the picture to keep."};
    switch (std::get<Annotation::Tool>(tool)) {
    case Annotation::Tool::arrow:
        return {"Arrow", "arrow.up.right", drawHint};
    case Annotation::Tool::rectangle:
        return {"Box", "rectangle", drawHint};
    case Annotation::Tool::ellipse:
        return {"Oval", "oval", drawHint};
    case Annotation::Tool::highlight:
        return {"Highlight", "highlighter", drawHint};
    case Annotation::Tool::text:
        return {"Text", "textformat", "Click where the text should go."};
    case Annotation::Tool::blur:
        return {"Blur", "aqi.medium", "Drag over what should be unreadable. Use Redact for anything secret."};
    case Annotation::Tool::redact:
        return {"Redact", "rectangle.fill",
                "Drag over what must not be seen: it is blacked out in the picture itself."};
    }
    return {};
}

// The position in this list is the button's id in the toolbar, and tintIcons and refresh look
// buttons up by the same position, so the order must stay the same from call to call.
QList<AnnotationEditorView::EditorTool> allTools()
{
    QList<AnnotationEditorView::EditorTool> tools;
    for (const Annotation::Tool tool : annotationToolNames.allCases())
        tools.append(tool);
    tools.append(AnnotationEditorView::CropTool{});
    return tools;
}

QString colorName(Annotation::Color color)
{
    QString name = annotationColorNames.rawValue(color);
    name[0] = name[0].toUpper();
    return name;
}

// Orders the corners so that a drag in any direction gives a width and height of zero or more:
// (0.8, 0.2) to (0.3, 0.6) becomes a box at (0.3, 0.2), 0.5 wide and 0.4 high.
QRectF spanned(const QPointF &a, const QPointF &b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}
} // namespace

AnnotationCanvas::AnnotationCanvas(QWidget *parent)
    : QWidget(parent)
{
    setMinimumSize(200, 150);
    setAccessibleName(QStringLiteral("The screenshot. Drag to draw with the selected tool."));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// The smaller of the two ratios is used so that the whole picture fits: 1600 by 900 in an area of
// 800 by 600 scales by 0.5 to 800 by 450, with 75 left above and below.
QRectF AnnotationCanvas::fit(const QSize &picture, const QSizeF &area)
{
    if (picture.width() <= 0 || picture.height() <= 0)
        return QRectF(QPointF(0, 0), area);
    const double scale = std::min(area.width() / picture.width(), area.height() / picture.height());
    const QSizeF size(picture.width() * scale, picture.height() * scale);
    return QRectF(QPointF((area.width() - size.width()) / 2, (area.height() - size.height()) / 2), size);
}

QRectF AnnotationCanvas::pictureRect() const
{
    return fit(picture_ ? picture_->size() : QSize(), size());
}

QPointF AnnotationCanvas::normalized(const QPointF &point) const
{
    // A drag may leave the picture, so each coordinate is held between 0 and 1; a point left of
    // the picture gives x = 0. The divisor is at least 1, which rules out a division by zero on an
    // empty canvas.
    const QRectF r = pictureRect();
    return {std::clamp((point.x() - r.left()) / std::max(r.width(), 1.0), 0.0, 1.0),
            std::clamp((point.y() - r.top()) / std::max(r.height(), 1.0), 0.0, 1.0)};
}

void AnnotationCanvas::setPicture(const std::optional<QImage> &picture, const QImage &onScreen)
{
    picture_ = picture;
    scaled_ = onScreen.isNull() ? QPixmap() : QPixmap::fromImage(onScreen);
    scaled_.setDevicePixelRatio(devicePixelRatioF());
    update();
}

QSize AnnotationCanvas::onScreenSize() const
{
    // Device pixels, not layout units: 400 by 300 at a ratio of 2 gives 800 by 600. paintEvent
    // compares the cached pixmap with a size computed the same way, so the two formulas must
    // agree, or a finished rendering is replaced by the rough scaling.
    return (pictureRect().size() * devicePixelRatioF()).toSize();
}

void AnnotationCanvas::setPreview(const std::optional<Annotation> &dragging, const QList<Annotation> &pending,
                                  const std::optional<QRectF> &crop)
{
    dragging_ = dragging;
    pending_ = pending;
    crop_ = crop;
    update();
}

void AnnotationCanvas::resizeEvent(QResizeEvent *)
{
    scaled_ = QPixmap();
    Q_EMIT resized();
}

void AnnotationCanvas::showEvent(QShowEvent *)
{
    // redraw does nothing while the canvas is hidden, so becoming visible has to ask for the
    // rendering even when the size has not changed.
    Q_EMIT resized();
}

void AnnotationCanvas::paintShape(QPainter &painter, const Annotation &mark) const
{
    const QRectF r = pictureRect();
    const auto toView = [&r](const QPointF &p) {
        return QPointF(r.left() + p.x() * r.width(), r.top() + p.y() * r.height());
    };
    const QPointF p1 = toView(mark.start);
    const QPointF p2 = toView(mark.end);
    const QRectF box = spanned(p1, p2);
    const QColor color = Annotation::markColor(mark.color);
    QPen pen(color, 3, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
    painter.setBrush(Qt::NoBrush);
    switch (mark.tool) {
    case Annotation::Tool::arrow:
        painter.setPen(pen);
        painter.drawLine(p1, p2);
        break;
    case Annotation::Tool::rectangle:
        painter.setPen(pen);
        painter.drawRect(box);
        break;
    case Annotation::Tool::ellipse:
        painter.setPen(pen);
        painter.drawEllipse(box);
        break;
    case Annotation::Tool::highlight: {
        QColor fill = color;
        fill.setAlphaF(0.35);
        painter.fillRect(box, fill);
        break;
    }
    case Annotation::Tool::text:
        break;
    case Annotation::Tool::blur:
        painter.fillRect(box, QColor::fromRgbF(0.5, 0.5, 0.5, 0.6));
        break;
    case Annotation::Tool::redact:
        painter.fillRect(box, Qt::black);
        break;
    }
}

void AnnotationCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r = pictureRect();
    if (picture_) {
        // The rendering for this size comes from the editor's worker; until then (just opened or
        // resized) a quick rough scaling stands in. A drag frame only draws this and one shape.
        const QSize device = (r.size() * devicePixelRatioF()).toSize();
        if (scaled_.isNull() || scaled_.size() != device) {
            scaled_ =
                QPixmap::fromImage(picture_->scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation));
            scaled_.setDevicePixelRatio(devicePixelRatioF());
        }
        painter.drawPixmap(r.topLeft(), scaled_);
    }
    for (const Annotation &mark : pending_)
        paintShape(painter, mark);
    if (dragging_)
        paintShape(painter, *dragging_);
    if (crop_) {
        const QRectF c(r.left() + crop_->x() * r.width(), r.top() + crop_->y() * r.height(),
                       crop_->width() * r.width(), crop_->height() * r.height());
        QPainterPath outside;
        // With the odd-even rule the crop area lies inside both rectangles and counts as outside,
        // so only the part to be cut away is darkened.
        outside.setFillRule(Qt::OddEvenFill);
        outside.addRect(r);
        outside.addRect(c);
        painter.fillPath(outside, QColor(0, 0, 0, int(0.45 * 255)));
        QPen dashed(Qt::white, 2, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        dashed.setDashPattern({3, 2}); // 6 on, 4 off at a width of 2
        painter.setPen(dashed);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(c);
    }
}

void AnnotationCanvas::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT pressed(normalized(event->position()));
}

void AnnotationCanvas::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        Q_EMIT dragged(normalized(event->position()));
}

void AnnotationCanvas::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT released(normalized(event->position()));
}

AnnotationEditorView::AnnotationEditorView(const ReportAttachment &attachment, QWidget *parent,
                                           int windowHeight)
    : QDialog(parent)
    , copy_(attachment)
{
    setWindowTitle(QStringLiteral("Mark Up"));
    setMinimumSize(720, 520);
    resize(960, idealHeight(windowHeight));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *strip = new QScrollArea(this);
    strip->setWidget(toolbarRow());
    strip->setWidgetResizable(true);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setFixedHeight(strip->widget()->sizeHint().height());
    column->addWidget(strip);
    const auto divider = [this, column] {
        auto *line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Plain);
        column->addWidget(line);
    };
    divider();
    canvas_ = new AnnotationCanvas(this);
    auto *canvasBox = new QVBoxLayout;
    canvasBox->setContentsMargins(12, 12, 12, 12);
    canvasBox->addWidget(canvas_);
    column->addLayout(canvasBox, 1);
    divider();
    hint_ = new QLabel(this);
    vtFootnoteStyle(hint_);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setWordWrap(true);
    hint_->setContentsMargins(0, 8, 0, 8);
    column->addWidget(hint_);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 0, 12, 12);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setAutoDefault(false);
    auto *doneButton = new QPushButton(QStringLiteral("Done"), this);
    doneButton->setDefault(true);
    vtConfirmButton(doneButton);
    connect(cancel, &QPushButton::clicked, this, &AnnotationEditorView::reject);
    // The copy is handed out before accept closes the sheet. This signal hides QDialog::done(int)
    // by name within this class, so closing goes through accept.
    connect(doneButton, &QPushButton::clicked, this, [this] {
        Q_EMIT done(copy_);
        accept();
    });
    buttons->addStretch(1);
    buttons->addWidget(cancel);
    buttons->addWidget(doneButton);
    column->addLayout(buttons);

    connect(canvas_, &AnnotationCanvas::pressed, this, [this](const QPointF &unit) {
        // A press already counts as a drag of no length, so a plain click with a drawing tool
        // makes a mark that release drops as too short.
        start_ = unit;
        dragTo(unit);
    });
    connect(canvas_, &AnnotationCanvas::dragged, this, &AnnotationEditorView::dragTo);
    connect(canvas_, &AnnotationCanvas::released, this, &AnnotationEditorView::release);
    connect(canvas_, &AnnotationCanvas::resized, this, &AnnotationEditorView::resized);
    canvas_->setPicture(copy_.original);
    // The canvas is still hidden here, so redraw returns without work and the first rendering is
    // requested by the canvas's show event. refresh touches the toolbar widgets, the hint and the
    // canvas, so it comes after they are all built.
    redraw();
    refresh();
}

int AnnotationEditorView::idealHeight(int windowHeight)
{
    // 60 less than the given height, held between 520 and 760: 800 gives 740, 900 gives 760 and
    // 500 gives 520.
    return std::clamp(windowHeight - 60, 520, 760);
}

QWidget *AnnotationEditorView::toolbarRow()
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 6, 12, 6);
    line->setSpacing(6);
    tools_ = new QButtonGroup(row);
    const QList<EditorTool> tools = allTools();
    for (int i = 0; i < tools.size(); ++i) {
        const ToolInfo info = infoOf(tools[i]);
        auto *button = new QPushButton(vtLiteralMnemonics(info.title), row);
        button->setCheckable(true);
        button->setFlat(true);
        button->setFont(Font::vtSupport());
        button->setMinimumHeight(28);
        button->setAutoDefault(false);
        tools_->addButton(button, i);
        line->addWidget(button);
    }
    connect(tools_, &QButtonGroup::idClicked, this, [this](int id) { setTool(allTools().value(id)); });
    auto *divider = new QFrame(row);
    divider->setFrameShape(QFrame::VLine);
    divider->setFixedHeight(22);
    line->addWidget(divider);
    colorMenu_ = new QToolButton(row);
    colorMenu_->setText(QStringLiteral("Colour"));
    colorMenu_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    colorMenu_->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(colorMenu_);
    auto *choices = new QActionGroup(menu);
    for (const Annotation::Color color : annotationColorNames.allCases()) {
        QAction *action =
            menu->addAction(vtLiteralMnemonics(colorName(color)), this, [this, color] { setColor(color); });
        action->setCheckable(true);
        action->setChecked(color == color_);
        choices->addAction(action);
    }
    colorMenu_->setMenu(menu);
    line->addWidget(colorMenu_);
    undo_ = new QPushButton(QStringLiteral("Undo"), row);
    undo_->setAutoDefault(false);
    // The sheet's own Undo: the application's stays with the window behind.
    auto *undoKeys = new QShortcut(QKeySequence::Undo, this);
    connect(undoKeys, &QShortcut::activated, this, &AnnotationEditorView::undo);
    connect(undo_, &QPushButton::clicked, this, &AnnotationEditorView::undo);
    clear_ = new QPushButton(QStringLiteral("Clear"), row);
    vtDestructiveButton(clear_);
    clear_->setAutoDefault(false);
    connect(clear_, &QPushButton::clicked, this, &AnnotationEditorView::clear);
    line->addWidget(undo_);
    line->addWidget(clear_);
    line->addStretch(1);
    tintIcons();
    return row;
}

void AnnotationEditorView::tintIcons()
{
    const QColor ink = SystemColors::current(SystemColor::label);
    // Borderless; the selected tool sits on a light wash of the accent colour.
    const QString look =
        QStringLiteral(
            "QPushButton { border: none; border-radius: 7px; padding: 0 10px; background: transparent; }"
            " QPushButton:checked { background: %1; }")
            .arg(VTColor::withAlpha(SystemColors::current(SystemColor::accent), 0.18).name(QColor::HexArgb));
    const QList<EditorTool> tools = allTools();
    for (int i = 0; i < tools.size(); ++i) {
        tools_->button(i)->setIcon(SymbolIcon::icon(infoOf(tools[i]).symbol, ink));
        tools_->button(i)->setStyleSheet(look);
    }
    undo_->setIcon(SymbolIcon::icon(QStringLiteral("arrow.uturn.backward"), ink));
    clear_->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle"), ink));
}

void AnnotationEditorView::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The symbols are drawn in the scheme's ink: a new scheme draws them again (a window hears of
    // it as a change of its own palette).
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        tintIcons();
}

void AnnotationEditorView::setTool(EditorTool tool)
{
    tool_ = tool;
    refresh();
}

void AnnotationEditorView::setColor(Annotation::Color color)
{
    color_ = color;
    refresh();
}

QString AnnotationEditorView::hint() const
{
    return infoOf(tool_).hint;
}

void AnnotationEditorView::dragTo(const QPointF &unit)
{
    if (!start_)
        return;
    // The mark is made anew on each move, with a fresh id, from the fixed start to the current
    // point. Start and end are not sorted, because an arrow points at its end. The text tool shows
    // nothing while dragging, as it needs only a point.
    if (std::holds_alternative<CropTool>(tool_))
        cropDrag_ = spanned(*start_, unit);
    else if (std::get<Annotation::Tool>(tool_) != Annotation::Tool::text)
        dragging_ =
            Annotation{QUuid::createUuid(), std::get<Annotation::Tool>(tool_), *start_, unit, color_, {}};
    refresh();
}

void AnnotationEditorView::release(const QPointF &unit)
{
    if (!start_)
        return;
    start_.reset();
    if (std::holds_alternative<CropTool>(tool_)) {
        // Both sides must exceed the limit: a drag of 0.5 by 0.03 is dropped and an earlier crop
        // stays in force. A valid one replaces the earlier crop, as crops are measured on the full
        // picture.
        if (cropDrag_ && cropDrag_->width() > smallestCropSpan && cropDrag_->height() > smallestCropSpan)
            copy_.crop = cropDrag_;
        cropDrag_.reset();
        refresh();
        return;
    }
    if (std::get<Annotation::Tool>(tool_) == Annotation::Tool::text) {
        promptForText(unit);
        return;
    }
    if (dragging_) {
        const QPointF span = dragging_->end - dragging_->start;
        if (std::hypot(span.x(), span.y()) >= smallestMark) {
            copy_.annotations.append(*dragging_);
            // flattenedMarks_ is unchanged for now, so the refresh below passes the new mark on as
            // pending and it stays visible after dragging_ is cleared.
            redraw();
        }
    }
    dragging_.reset();
    refresh();
}

QInputDialog *AnnotationEditorView::textPrompt() const
{
    return textPrompt_;
}

// The typed text outlives a prompt dismissed other than by "Add" or "Cancel", so an accidental
// Escape or click away does not cost the operator the label.
void AnnotationEditorView::promptForText(const QPointF &at)
{
    auto *prompt = new QInputDialog(this);
    prompt->setWindowTitle(QStringLiteral("Text"));
    prompt->setLabelText(QString());
    prompt->setOkButtonText(QStringLiteral("Add"));
    prompt->setTextValue(textDraft_);
    prompt->setAttribute(Qt::WA_DeleteOnClose);
    prompt->findChild<QLineEdit *>()->setPlaceholderText(QStringLiteral("Text"));
    connect(prompt, &QInputDialog::textValueChanged, this,
            [this](const QString &text) { textDraft_ = text; });
    // The position is captured by value, since open below returns at once and the text arrives
    // after the mouse release has been handled.
    connect(prompt, &QInputDialog::textValueSelected, this, [this, at](const QString &text) {
        textDraft_.clear();
        addText(at, text);
    });
    const QDialogButtonBox *buttons = prompt->findChild<QDialogButtonBox *>();
    // Tied to the button rather than to the rejected signal, which Escape would raise too and so
    // lose the draft.
    connect(buttons->button(QDialogButtonBox::Cancel), &QPushButton::clicked, this,
            [this] { textDraft_.clear(); });
    textPrompt_ = prompt;
    prompt->open();
}

void AnnotationEditorView::addText(const QPointF &at, const QString &text)
{
    // Trimming only decides whether there is anything to add: two spaces add nothing, while a
    // label with outer spaces keeps them. A label is placed at a point, so its start and end are
    // the same.
    const QString trimmed = trimSpacesAndTabs(text);
    if (trimmed.isEmpty())
        return;
    copy_.annotations.append(Annotation{QUuid::createUuid(), Annotation::Tool::text, at, at, color_,
                                        Graphemes::prefix(text, labelLimit)});
    redraw();
    refresh();
}

void AnnotationEditorView::undo()
{
    // Marks go first, newest first, and the crop only once none are left, whenever it was set. The
    // rendering holds no crop, so taking that away needs no redraw.
    if (!copy_.annotations.isEmpty()) {
        copy_.annotations.removeLast();
        forgetRendering();
        redraw();
    } else
        copy_.crop.reset();
    refresh();
}

void AnnotationEditorView::clear()
{
    copy_.annotations.clear();
    copy_.crop.reset();
    forgetRendering();
    redraw();
    refresh();
}

// Call this after marks were removed, as it compares counts. With 3 marks rendered and 2 left it
// falls back to the bare picture; with 2 rendered and 2 left, the removed mark was only a shape
// and the rendering stays valid.
void AnnotationEditorView::forgetRendering()
{
    // The rendering holds a mark that is gone: the bare picture with every mark as a shape until
    // the new rendering is back.
    if (flattenedMarks_ <= copy_.annotations.size())
        return;
    flattenedMarks_ = 0;
    // Asking for the result of an unfinished scaling would block, so a null image is passed then
    // and the canvas scales roughly by itself.
    canvas_->setPicture(copy_.original, base_.isFinished() ? base_.result() : QImage());
}

void AnnotationEditorView::resized()
{
    // The rendering was made for the old size: every mark as a shape until the new one is back.
    flattenedMarks_ = 0;
    refresh();
    redraw();
}

void AnnotationEditorView::redraw()
{
    const QSize onScreen = canvas_->onScreenSize();
    // A canvas not shown yet has no size of its own: it draws when it is shown.
    if (!copy_.original || !canvas_->isVisible() || onScreen.isEmpty())
        return;
    // Started again only for a new size; marks do not affect it. Capturing the image shares its
    // pixels instead of copying them, and the aspect ratio can be ignored because onScreenSize
    // already has the picture's.
    if (baseSize_ != onScreen) {
        baseSize_ = onScreen;
        base_ = QtConcurrent::run(&BackgroundWork::pool(), [original = *copy_.original, onScreen] {
            return original.scaled(onScreen, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        });
    }
    // Each request takes the next number: after three quick changes the results of 1 and 2 find
    // generation_ at 3 and are thrown away.
    const int generation = ++generation_;
    // Drawn on a worker at the canvas's size, on the picture scaled once per size: a change
    // never copies, draws on or scales the full picture again. Until it is back the marks not
    // in it yet are drawn as shapes over the last rendering.
    QPointer<AnnotationEditorView> self(this);
    // Everything arrives as a parameter instead of a capture: parameters are copied into the
    // coroutine's frame and survive the wait, while captures would live in a lambda object that is
    // gone after this statement.
    runDetached([](QPointer<AnnotationEditorView> self, QFuture<QImage> base, QSize full,
                   QList<Annotation> marks, int generation) -> QCoro::Task<> {
        // A named future: a temporary inside the awaited call is released twice by this compiler.
        QFuture<QImage> future = QtConcurrent::run(&BackgroundWork::pool(), [base, full, marks] {
            // The scaling was handed to the same pool earlier, so this waits on a worker for work
            // ahead of it in the queue, and the interface thread stays free.
            return AnnotationRenderer::preview(base.result(), full, marks);
        });
        QImage drawn = co_await future;
        if (!self || generation != self->generation_)
            co_return;
        self->flattened_ = std::move(drawn);
        // Has to be set before refresh, which uses it to leave out the marks already in the
        // picture; a translucent highlight would otherwise be laid on twice.
        self->flattenedMarks_ = marks.size();
        self->canvas_->setPicture(self->copy_.original, *self->flattened_);
        self->refresh();
        Q_EMIT self->redrawn();
    }(self, base_, copy_.original->size(), copy_.annotations, generation));
}

// Brings the widgets in line with the state, so call it after each change. The canvas gets only
// the marks beyond flattenedMarks_: with 3 committed and 2 rendered, just the third. A crop being
// dragged takes the place of the committed one.
void AnnotationEditorView::refresh()
{
    const QList<EditorTool> tools = allTools();
    for (int i = 0; i < tools.size(); ++i)
        tools_->button(i)->setChecked(tools[i] == tool_);
    hint_->setText(hint());
    // The menu's title and its dot are drawn in the colour new marks will take.
    const QColor ink = Annotation::markColor(color_);
    colorMenu_->setIcon(SymbolIcon::icon(QStringLiteral("circle.fill"), ink));
    QPalette palette = colorMenu_->palette();
    palette.setColor(QPalette::ButtonText, ink);
    colorMenu_->setPalette(palette);
    colorMenu_->setAccessibleName(QStringLiteral("Colour: ") + colorName(color_));
    const bool marked = !copy_.annotations.isEmpty() || copy_.crop;
    undo_->setEnabled(marked);
    clear_->setEnabled(marked);
    // Committed marks the rendering does not hold yet.
    canvas_->setPreview(dragging_, copy_.annotations.mid(flattenedMarks_),
                        cropDrag_ ? cropDrag_ : copy_.crop);
}

// The Cancel button and the Escape key both end here, so cancelled is raised for either, before
// the sheet closes.
void AnnotationEditorView::reject()
{
    Q_EMIT cancelled();
    QDialog::reject();
}

#include "moc_AnnotationEditorView.cpp"
