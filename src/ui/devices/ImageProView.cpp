/*
 * Builds the panel of an image processor once and then keeps it in step with its controller. On
 * each change showConfig() takes a snapshot of the device settings, sets the shared members
 * config_, connected_ and hasSources_, and hands the id lists to the keyed row lists, whose update
 * functions read those members. Buttons and menus go the other way and write settings through the
 * controller. Handlers that need a setting at the moment of a click read the controller afresh
 * instead of the snapshot. A test pattern other than Off passes through a confirmation sheet
 * before it is sent.
 */
#include "ui/devices/ImageProView.h"

#include "control/RouterController.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTWrapLayout.h"
#include "ui/design/WrapLabel.h"
#include "ui/devices/DeviceStyle.h"
#include "ui/devices/PillButton.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QUuid>
#include <QVBoxLayout>

namespace {

using Key = ImageProConfig::Key;

// A unit may list thousands of items; rows are made as they scroll in. A processor that lists new
// ids on every poll has every made row made again, a few milliseconds each, so a batch is about
// what one card's view shows at the window's default size (its lists show five to eight rows),
// and more are made while the end of the made ones is within two views of sight.
constexpr int rowBatch = 8;

// An input's signal lamp: a faint housing with a green light, glowing when the input has sync.
class LampDot : public QWidget {
public:
    explicit LampDot(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(16, 16);
    }
    void setLit(bool lit)
    {
        // The row's update function calls this each time it runs, so a lamp that has not changed
        // is not painted again.
        if (lit == lit_)
            return;
        lit_ = lit;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Painted from back to front: housing, glow, lens. The colours are looked up at each
        // paint, so a repaint after a change of appearance picks up the new ones.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
        painter.setPen(QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
        // The half-pixel inset puts the one-pixel outline on whole pixels: the stroke runs from 0
        // to 16 and is not cut off by the widget's edge.
        painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        const QColor green = SystemColors::current(VTColor::online);
        painter.setPen(Qt::NoPen);
        if (lit_) {
            // The glow keeps its strength out to 0.4 of its radius of 8, which is 3.2 pixels, and
            // fades to nothing at the edge. The lens drawn afterwards has a radius of 4 and covers
            // the even part, so only the fading ring is seen.
            QRadialGradient glow(QPointF(8, 8), 8);
            glow.setColorAt(0.4, VTColor::withAlpha(green, 0.8));
            glow.setColorAt(1, VTColor::withAlpha(green, 0));
            painter.setBrush(glow);
            painter.drawEllipse(QRectF(0, 0, 16, 16));
        }
        painter.setBrush(VTColor::withAlpha(green, lit_ ? 1 : 0.22));
        painter.drawEllipse(QRectF(4, 4, 8, 8));
    }

private:
    bool lit_ = false;
};

// Makes a layout with explicit margins and spacing in place of the style's defaults. With a null
// box the layout belongs to no widget, and the caller must add it to another layout, as the
// callers here do with addLayout().
template <typename Layout>
Layout *lined(QWidget *box, int spacing, const QMargins &margins = {})
{
    auto *layout = new Layout(box);
    layout->setContentsMargins(margins);
    layout->setSpacing(spacing);
    return layout;
}

QLabel *noteLabel(const QString &text, QWidget *parent = nullptr)
{
    auto *label = new QLabel(text, parent);
    // Some of these labels later show the driver's records, such as the source sent to an aux, so
    // any markup in them must appear as typed.
    label->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(label);
    return label;
}

// A device text on one line, cut in the middle when it does not fit.
QLabel *oneLine(const QFont &font, SystemColor colour, QWidget *parent)
{
    QLabel *label = DeviceStyle::valueLabel(parent);
    label->setFont(font);
    DeviceStyle::tone(label, colour);
    return label;
}

QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

PillButton::Look smallPill(std::optional<SystemColor> tint = std::nullopt)
{
    PillButton::Look look;
    look.font = semibold(Font::vtFootnote());
    look.tint = tint;
    return look;
}

QWidget *imageProCard(const QString &title, const QString &symbol, QWidget *content)
{
    auto *made = new RouterCard(new CardLabel(title, symbol), content, 12);
    // The object name follows the title, so "Unit" gives "Unit card"; rewording a title also
    // changes the name the card can be found by.
    made->setObjectName(title + QStringLiteral(" card"));
    return made;
}

// Content at the top of a card's scroll, the rest of its height left empty.
CardScroll *scrolled(const QList<QWidget *> &parts)
{
    auto *top = new QWidget;
    auto *layout = lined<QVBoxLayout>(top, 2);
    for (QWidget *part : parts)
        layout->addWidget(part);
    layout->addStretch(1);
    return new CardScroll(top);
}

// A note saying what this panel does not offer.
QWidget *absenceRow(const QString &text)
{
    auto *row = new QWidget;
    auto *line = lined<QHBoxLayout>(row, 8, {0, 2, 0, 2});
    line->addWidget(new SymbolView(QStringLiteral("circle.slash"), 10, SystemColor::tertiaryLabel, row), 0,
                    Qt::AlignTop);
    line->addWidget(noteLabel(text, row), 1);
    return row;
}

void setTip(QWidget *widget, const QString &tip)
{
    // A refresh runs on every change the controller signals, so this helper and the two below
    // touch the widget only when the text really differs.
    if (widget->toolTip() != tip)
        widget->setToolTip(tip);
}

void setSpoken(QWidget *widget, const QString &name)
{
    if (widget->accessibleName() != name)
        widget->setAccessibleName(name);
}

void setSpokenValue(QWidget *widget, const QString &value)
{
    if (DesignAccessibility::value(widget) != value)
        DesignAccessibility::setValue(widget, value);
}

// Device texts as menu titles: an ampersand is shown, never taken as a shortcut mark.
QString newCommandID()
{
    // Take and Cut carry no data of their own, so a new id is their value. Two presses then write
    // two different values under the same key.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

ImageProView::ImageProView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , presenter_(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("imageProView"));
    auto *content = new QWidget;
    auto *rows = lined<QVBoxLayout>(content, 12);
    rows->addWidget(unitCard());
    rows->addWidget(new PanelColumns(14, {inputsCard(), outputsCard()}, {auxCard(), presetsCard()}, content),
                    1);
    auto *layout = lined<QVBoxLayout>(this, 0);
    layout->addWidget(new PanelPage(EnvScope::controlBarClearance(parent ? parent : this), content, this));
    // Once the presenter reports that its sheet is gone, no pattern is waiting any more, whichever
    // way the sheet was closed.
    connect(presenter_, &SheetPresenter::cleared, this, [this] { confirmingPattern_.reset(); });
    // The first refresh writes to labels and lists without checking for null, so every card must
    // be built by now. The same holds for the refreshes that the connection below sets off.
    refresh();
    connect(&controller_, &RouterController::changed, this, &ImageProView::refresh);
}

void ImageProView::sendPattern(qint64 index, qint64 aux)
{
    // The pattern index comes first and the aux second, the reverse of choosePattern(). Both are
    // qint64, so the compiler accepts a swap. Pattern 5 for aux 2 writes "5" under the
    // setTestPattern key of aux 2.
    controller_.setDeviceSetting(Key::aux(aux, QStringLiteral("setTestPattern")), QString::number(index));
}

void ImageProView::choosePattern(qint64 aux, const QString &auxName, const ImageProRules::Pattern &pattern)
{
    // Index 0 is Off. It replaces no picture with a pattern, so it goes out at once, as it does
    // from the row's own Off button.
    if (pattern.index == 0) {
        sendPattern(0, aux);
        return;
    }
    // The member marks what is waiting for an answer. The sheet works from its own copy, so its
    // button still knows the pattern and the aux after the member has been reset.
    confirmingPattern_ = PendingPattern{aux, auxName, pattern};
    confirm(*confirmingPattern_);
}

void ImageProView::confirm(const PendingPattern &pending)
{
    // The identity tells the presenter which question this is, by aux and pattern. The request is
    // captured by value because the builder and the button handler may run after this call has
    // returned.
    presenter_->present(pending.identity(), [this, pending](QWidget *window) {
        auto *box = new QMessageBox(window);
        box->setObjectName(QStringLiteral("patternConfirmation"));
        box->setIcon(QMessageBox::Warning);
        box->setTextFormat(Qt::PlainText);
        box->setText(ImageProRules::confirmTitle(pending));
        box->setInformativeText(ImageProRules::confirmMessage(pending));
        // Qt makes this label when the informative text is set, so the search must come after that
        // call. The message contains the aux name, which has to show as typed. If no label of that
        // name is found, the step is skipped.
        if (auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
            message->setTextFormat(Qt::PlainText);
        QPushButton *show =
            box->addButton(QStringLiteral("Show ") + pending.pattern.name, QMessageBox::DestructiveRole);
        QPushButton *cancel = box->addButton(QMessageBox::Cancel);
        // The Enter key falls on Cancel, so a hasty key press does not send the pattern. Cancel
        // has no handler here because it has nothing to write.
        box->setDefaultButton(cancel);
        connect(show, &QPushButton::clicked, this, [this, pending] {
            confirmingPattern_.reset();
            sendPattern(pending.pattern.index, pending.aux);
        });
        return box;
    });
}

QWidget *ImageProView::unitCard()
{
    auto *row = new QWidget;
    auto *line = lined<QHBoxLayout>(row, 18);
    auto *factsBox = new QWidget(row);
    auto *wrap = new VTWrapLayout(20, 6, false, factsBox);
    const QFont valueFont = Font::vtBodyEmphasis();
    // An empty config still gives the full list of labels, so the cells can be made once, before
    // the unit has reported anything. showConfig() fills them by position, so facts_ and
    // factValues_ must keep the order of this list: index 3 is Power in all three.
    for (const ImageProRules::Fact &fact : ImageProRules::identityFacts({})) {
        auto *item = new QWidget(factsBox);
        item->setObjectName(QStringLiteral("fact:") + fact.spokenLabel);
        // The value first: the element's kind is fixed when it is first asked for.
        DesignAccessibility::setValue(item, QStringLiteral("not reported"));
        item->setAccessibleName(fact.spokenLabel);
        auto *pair = lined<QHBoxLayout>(item, 7);
        auto *legend = new QLabel(fact.label, item);
        legend->setTextFormat(Qt::PlainText);
        // The legend's font must be set before its ascent is measured below. With ascents of 16
        // for the value and 10 for the legend, the legend moves down by 6 pixels; max() keeps the
        // margin at zero if the legend's font is the taller.
        vtLegendStyle(legend);
        // The legend sits on the value's first baseline.
        legend->setContentsMargins(
            0, std::max(0, QFontMetrics(valueFont).ascent() - QFontMetrics(legend->font()).ascent()), 0, 0);
        // A value wraps onto a second line before it is cut.
        auto *value = new WrapLabel(QString(), item);
        value->setFont(valueFont);
        value->setMaximumLines(2);
        DeviceStyle::tone(value, SystemColor::label);
        value->setMaximumWidth(420);
        // The labels let the mouse through, so that pointing at either of them reaches the cell,
        // which carries the fact's tip.
        for (QLabel *part : std::initializer_list<QLabel *>{legend, value})
            part->setAttribute(Qt::WA_TransparentForMouseEvents);
        pair->addWidget(legend, 0, Qt::AlignTop);
        pair->addWidget(value, 0, Qt::AlignTop);
        wrap->addWidget(item);
        facts_.append(item);
        factValues_.append(value);
    }
    line->addWidget(factsBox, 1, Qt::AlignTop);
    auto *rule = new QFrame(row);
    rule->setFrameShape(QFrame::VLine);
    rule->setFrameShadow(QFrame::Plain);
    DeviceStyle::tone(rule, SystemColor::separator);
    line->addWidget(rule);
    line->addWidget(transitionRow(), 0, Qt::AlignTop);
    QWidget *card = imageProCard(QStringLiteral("Unit"), QStringLiteral("info.circle"), row);
    // The card never grows past the height it asks for, which leaves the rest of the page to the
    // columns below it.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    return card;
}

QWidget *ImageProView::transitionRow()
{
    auto *box = new QWidget;
    auto *lines = lined<QVBoxLayout>(box, 6);
    auto *buttons = lined<QHBoxLayout>(nullptr, 10);
    // Makes one button and wires it up. The setting key doubles as the object name, so renaming
    // one renames the other. The click handler copies the key, because this lambda and its
    // arguments are gone by the time of a click.
    const auto transition = [this, box](const QString &title, const QString &symbol,
                                        std::optional<SystemColor> tint, const QString &key) {
        PillButton::Look look;
        look.font = Font::vtBodyEmphasis();
        look.radius = 10;
        look.padding = 14;
        look.minimumHeight = 34;
        look.tint = tint;
        look.symbol = symbol;
        look.symbolSize = 14;
        look.symbolColor = SystemColor::label;
        auto *button = new PillButton(title, look, box);
        button->setObjectName(key);
        button->setAccessibleName(title);
        button->setAccessibleDescription(ImageProRules::transitionNote());
        button->setToolTip(ImageProRules::transitionNote());
        connect(button, &PillButton::clicked, this,
                [this, key] { controller_.setDeviceSetting(key, newCommandID()); });
        return button;
    };
    take_ = transition(QStringLiteral("Take"), QStringLiteral("arrow.up.arrow.down"), VTColor::warning,
                       QStringLiteral("imagePro.cmd.take"));
    cut_ = transition(QStringLiteral("Cut"), QStringLiteral("scissors"), std::nullopt,
                      QStringLiteral("imagePro.cmd.cut"));
    buttons->addWidget(take_);
    buttons->addWidget(cut_);
    lines->addLayout(buttons);
    lines->addWidget(noteLabel(QStringLiteral("Whole unit — not reported back"), box));
    // The fixed size leaves the card's spare width to the facts, whose box has the stretch, so
    // they wrap as late as possible.
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

QWidget *ImageProView::inputsCard()
{
    auto *content = new QWidget;
    auto *layout = lined<QVBoxLayout>(content, 0);
    noInputs_ = noteLabel(QStringLiteral("No inputs reported."), content);
    // The row list deals in text keys, so the input's id is turned back into a number before its
    // row is built. The other lists on this panel do the same.
    inputs_ = new KeyedRows(
        2, true, [this](const QString &key, QWidget *parent) { return inputRow(key.toLongLong(), parent); });
    inputs_->makeAsScrolled(rowBatch);
    inputs_->setObjectName(QStringLiteral("inputRows"));
    inputsScroll_ = scrolled({inputs_});
    layout->addWidget(noInputs_);
    // While the scroll is shown, its stretch factor gives it all the spare height. When it is
    // hidden, the empty stretch at the end takes that height and keeps the note at the top of the
    // card.
    layout->addWidget(inputsScroll_, 1);
    layout->addStretch(0);
    return imageProCard(QStringLiteral("Inputs"), QStringLiteral("arrow.down.right.circle"), content);
}

// Returns the row's widget together with a function that fills it. The widgets are made empty
// here; the function copies their pointers and the id, and reads config_ through this, so each run
// shows the current snapshot. outputRow(), auxRow(), patternRow() and presetRow() are built the
// same way.
KeyedRows::Row ImageProView::inputRow(qint64 n, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("input:%1").arg(n));
    // The row gets a value, though still an empty one, before its kind can be asked for, just as
    // the cells of the unit card do. The update function puts the detail in later.
    DesignAccessibility::setValue(row, QString());
    auto *line = lined<QHBoxLayout>(row, 10, {0, 4, 0, 4});
    auto *lamp = new LampDot(row);
    auto *texts = lined<QVBoxLayout>(nullptr, 1);
    QLabel *name = oneLine(Font::vtBodyEmphasis(), SystemColor::label, row);
    QLabel *detail = oneLine(Font::vtFootnote(), SystemColor::secondaryLabel, row);
    texts->addWidget(name);
    texts->addWidget(detail);
    auto *format = DeviceStyle::label(QString(), Font::vtNumeric(), SystemColor::secondaryLabel, row);
    line->addWidget(lamp);
    line->addLayout(texts, 1);
    line->addWidget(format);
    return {row, [=, this] {
                const ImageProConfig &config = config_;
                const ImageProRules::InputRow shown = ImageProRules::inputRow(config, n);
                lamp->setLit(shown.lit);
                DeviceStyle::setElided(name, shown.name);
                DeviceStyle::setElided(detail, shown.detail);
                // An input without a format hides the label instead of leaving it blank, so the
                // name and detail get its width.
                format->setVisible(shown.format.has_value());
                DeviceStyle::setText(format, shown.format.value_or(QString()));
                setSpoken(row, shown.name);
                setSpokenValue(row, shown.detail);
            }};
}

QWidget *ImageProView::outputsCard()
{
    auto *content = new QWidget;
    auto *layout = lined<QVBoxLayout>(content, 2);
    noOutputs_ = noteLabel(QStringLiteral("No outputs reported."), content);
    outputs_ = new KeyedRows(
        2, true, [this](const QString &key, QWidget *parent) { return outputRow(key.toLongLong(), parent); });
    outputs_->makeAsScrolled(rowBatch);
    outputs_->setObjectName(QStringLiteral("outputRows"));
    layout->addWidget(noOutputs_);
    layout->addWidget(outputs_);
    layout->addSpacing(4);
    layout->addWidget(DeviceStyle::divider(content));
    layout->addWidget(absenceRow(
        QStringLiteral("Output format — set it on the unit's front panel or in Event Master Toolset")));
    layout->addWidget(absenceRow(
        QStringLiteral("Output black — not available here; use Freeze to hold the picture on air")));
    // The whole content scrolls here, so the two notes at the end move along with the rows. In the
    // input and preset cards only the list itself scrolls.
    return imageProCard(QStringLiteral("Outputs"), QStringLiteral("tv"), scrolled({content}));
}

KeyedRows::Row ImageProView::outputRow(qint64 n, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("output:%1").arg(n));
    auto *line = lined<QHBoxLayout>(row, 10, {0, 4, 0, 4});
    QLabel *name = oneLine(Font::vtBody(), SystemColor::label, row);
    auto *format = DeviceStyle::label(QString(), Font::vtNumeric(), SystemColor::secondaryLabel, row);
    line->addWidget(name, 1);
    line->addWidget(format);
    return {row, [=, this] {
                const ImageProConfig &config = config_;
                // The name has a fallback, "Output 3" for an unnamed output with id 3, while a
                // missing format has none and hides its label.
                DeviceStyle::setElided(name, ImageProRules::outputName(config, n));
                const std::optional<QString> shown = config.outputFormat(n);
                format->setVisible(shown.has_value());
                DeviceStyle::setText(format, shown.value_or(QString()));
            }};
}

QWidget *ImageProView::auxCard()
{
    auto *content = new QWidget;
    auto *layout = lined<QVBoxLayout>(content, 8);
    noAuxes_ = noteLabel(QStringLiteral("No aux destinations reported."), content);
    auxes_ = new KeyedRows(
        8, true, [this](const QString &key, QWidget *parent) { return auxRow(key.toLongLong(), parent); });
    auxes_->makeAsScrolled(rowBatch);
    auxes_->setObjectName(QStringLiteral("auxRows"));
    layout->addWidget(noAuxes_);
    layout->addWidget(auxes_);
    layout->addSpacing(4);
    layout->addWidget(DeviceStyle::divider(content));
    // Patterns are sent to the same aux destinations, so their section shares this card and its
    // scroll.
    layout->addWidget(testPatternSection());
    return imageProCard(QStringLiteral("Aux Destinations"), QStringLiteral("rectangle.on.rectangle.angled"),
                        scrolled({content}));
}

KeyedRows::Row ImageProView::auxRow(qint64 n, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("aux:%1").arg(n));
    auto *lines = lined<QVBoxLayout>(row, 6);
    auto *top = lined<QHBoxLayout>(nullptr, 10);
    QLabel *name = oneLine(Font::vtBodyEmphasis(), SystemColor::label, row);
    // The icon and the switch share one widget, so that one setVisible() hides both and one tip
    // covers both.
    auto *freeze = new QWidget(row);
    auto *freezeLine = lined<QHBoxLayout>(freeze, 6);
    auto *flake = new SymbolView(QStringLiteral("snowflake"), 12, SystemColor::secondaryLabel, freeze);
    auto *toggle = new QCheckBox(freeze);
    toggle->setObjectName(QStringLiteral("freeze"));
    freezeLine->addWidget(flake);
    freezeLine->addWidget(toggle);
    top->addWidget(name, 1);
    top->addSpacing(8);
    top->addWidget(freeze);
    PillButton::Look look;
    look.font = Font::vtBody();
    look.radius = 10;
    look.symbol = QStringLiteral("arrow.triangle.branch");
    look.symbolSize = 12;
    look.spacing = 8;
    look.fillsWidth = true;
    auto *source = new PillButton(QStringLiteral("Route source…"), look, row);
    source->setObjectName(QStringLiteral("routeSource"));
    // The row keeps no copy of the source list; fillSources() works it out whenever the menu is to
    // be filled.
    source->setMenuFiller([this, n](QMenu &menu) { fillSources(menu, n); });
    QLabel *sent = noteLabel(QString(), row);
    lines->addLayout(top);
    lines->addWidget(source);
    lines->addWidget(sent);
    // QCheckBox does not emit clicked() on setChecked(), so showing a readback, here or in the
    // update function, never sends a command. Clicking the switch of an aux that is not frozen
    // writes "1", and the switch drops back to off until auxFrozen() gives true.
    connect(toggle, &QCheckBox::clicked, this, [this, n, toggle](bool on) {
        controller_.setDeviceSetting(Key::aux(n, QStringLiteral("setFreeze")),
                                     on ? QStringLiteral("1") : QStringLiteral("0"));
        // The switch shows the unit's readback; the command alone does not move it.
        toggle->setChecked(ImageProConfig{controller_.deviceConfig().raw}.auxFrozen(n).value_or(false));
    });
    return {row, [=, this] {
                const ImageProConfig &config = config_;
                const QString shown = ImageProRules::auxName(config, n);
                DeviceStyle::setElided(name, shown);
                // No value means that no freeze state is known for this aux, so the control is
                // hidden instead of claiming that the picture is running. A known false shows the
                // switch, turned off.
                const std::optional<bool> frozen = config.auxFrozen(n);
                freeze->setVisible(frozen.has_value());
                if (toggle->isChecked() != frozen.value_or(false))
                    toggle->setChecked(frozen.value_or(false));
                flake->setColor(frozen.value_or(false) ? VTColor::warning : SystemColor::secondaryLabel);
                setTip(freeze, QStringLiteral("Freeze %1 — confirmed by the unit's own readback").arg(shown));
                setSpoken(toggle, QStringLiteral("Freeze ") + shown);
                // A unit that lists no sources would give an empty menu, so the button is
                // disabled.
                source->setEnabled(hasSources_);
                setSpoken(source, QStringLiteral("Route a source to ") + shown);
                const std::optional<QString> line = ImageProRules::auxSentLine(config, n);
                sent->setVisible(line.has_value());
                DeviceStyle::setText(sent, line.value_or(QString()));
            }};
}

void ImageProView::fillSources(QMenu &menu, qint64 aux)
{
    // The settings are read from the controller as the menu is filled, so it does not depend on
    // the last snapshot. Each item then keeps its own copy of the key and the source id: picking
    // source 4 writes "4".
    const ImageProConfig config{controller_.deviceConfig().raw};
    const QString key = Key::aux(aux, QStringLiteral("setSource"));
    for (const qint64 s : config.intList(QStringLiteral("imagePro.source.ids"))) {
        QAction *item = menu.addAction(vtLiteralMnemonics(ImageProRules::sourceTitle(config, s)));
        connect(item, &QAction::triggered, this,
                [this, key, s] { controller_.setDeviceSetting(key, QString::number(s)); });
    }
}

QWidget *ImageProView::testPatternSection()
{
    auto *box = new QWidget;
    auto *layout = lined<QVBoxLayout>(box, 6, {0, 6, 0, 0});
    auto *heading = new QLabel(QStringLiteral("TEST PATTERN"), box);
    heading->setTextFormat(Qt::PlainText);
    vtLegendStyle(heading);
    // The keys are aux ids, so there is one row for each destination; the patterns themselves
    // appear only in a row's menu.
    patterns_ = new KeyedRows(0, false, [this](const QString &key, QWidget *parent) {
        return patternRow(key.toLongLong(), parent);
    });
    patterns_->makeAsScrolled(rowBatch);
    patterns_->setObjectName(QStringLiteral("patternRows"));
    patternNote_ = noteLabel(QString(), box);
    layout->addWidget(heading);
    layout->addWidget(patterns_);
    layout->addWidget(patternNote_);
    return box;
}

KeyedRows::Row ImageProView::patternRow(qint64 n, QWidget *parent)
{
    // Here n is the aux the row stands for, not a pattern index. The row holds the two controls on
    // top and, below them, the line with the pattern last sent.
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("pattern:%1").arg(n));
    auto *lines = lined<QVBoxLayout>(row, 3, {0, 3, 0, 3});
    auto *top = lined<QHBoxLayout>(nullptr, 8);
    QLabel *name = oneLine(Font::vtBody(), SystemColor::label, row);
    auto *off = new PillButton(QStringLiteral("Off"), smallPill(), row);
    off->setObjectName(QStringLiteral("patternOff"));
    PillButton::Look look = smallPill();
    look.symbol = QStringLiteral("checkerboard.rectangle");
    auto *menu = new PillButton(QStringLiteral("Pattern…"), look, row);
    menu->setObjectName(QStringLiteral("patternMenu"));
    menu->setMenuFiller([this, n](QMenu &items) { fillPatterns(items, n); });
    top->addWidget(name, 1);
    top->addWidget(off);
    top->addWidget(menu);
    auto *sent = new QWidget(row);
    sent->setObjectName(QStringLiteral("patternSent"));
    DesignAccessibility::setValue(sent, QString());
    auto *sentLine = lined<QHBoxLayout>(sent, 5);
    auto *mark = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 9, VTColor::warning, sent);
    QLabel *sentText = oneLine(Font::vtFootnote(), SystemColor::secondaryLabel, sent);
    sentText->setAttribute(Qt::WA_TransparentForMouseEvents);
    sentLine->addWidget(mark, 0, Qt::AlignVCenter);
    sentLine->addWidget(sentText, 1);
    lines->addLayout(top);
    lines->addWidget(sent);
    // Off goes straight to sendPattern() with index 0 and the aux second; no confirmation is
    // asked.
    connect(off, &PillButton::clicked, this, [this, n] { sendPattern(0, n); });
    return {
        row, [=, this] {
            const ImageProConfig &config = config_;
            const QString shown = ImageProRules::auxName(config, n);
            DeviceStyle::setElided(name, shown);
            // showConfig() sets connected_ before it hands over the keys, so the buttons match the
            // snapshot the row is filled from.
            off->setEnabled(connected_);
            menu->setEnabled(connected_);
            setTip(off,
                   QStringLiteral("Clear the test pattern on %1 — R5919184’s documented “0=Off”").arg(shown));
            setSpoken(off, QStringLiteral("Turn the test pattern off on ") + shown);
            setSpoken(menu, QStringLiteral("Send a test pattern to ") + shown);
            const auto line = ImageProRules::sentPattern(config, n, shown);
            // With nothing recorded the line is hidden and the function stops, since there is no
            // value left to read. Whatever the hidden widgets held is overwritten when a record
            // appears.
            sent->setVisible(line.has_value());
            if (!line)
                return;
            // Triangle and colour both follow the warning flag, so after Off has been sent the
            // line stays but the triangle goes and the text turns back to the secondary colour.
            mark->setVisible(line->warning);
            DeviceStyle::setElided(sentText, line->text);
            DeviceStyle::tone(sentText, line->warning ? VTColor::warning : SystemColor::secondaryLabel);
            setSpoken(sent, line->spokenLabel);
            setSpokenValue(sent, line->spokenValue);
        }};
}

void ImageProView::fillPatterns(QMenu &menu, qint64 aux)
{
    for (const ImageProRules::Pattern &pattern : ImageProConfig::TestPattern::all()) {
        QAction *item = menu.addAction(vtLiteralMnemonics(pattern.name));
        // The aux name is looked up when the item is picked, so the question names the destination
        // as it is called at that moment. The pattern is copied, because the loop's reference does
        // not last until then.
        connect(item, &QAction::triggered, this, [this, aux, pattern] {
            choosePattern(aux, ImageProRules::auxName(ImageProConfig{controller_.deviceConfig().raw}, aux),
                          pattern);
        });
    }
}

QWidget *ImageProView::presetsCard()
{
    auto *content = new QWidget;
    auto *layout = lined<QVBoxLayout>(content, 6);
    presetSent_ = noteLabel(QString(), content);
    presetSent_->setObjectName(QStringLiteral("presetSent"));
    presets_ = new KeyedRows(
        2, true, [this](const QString &key, QWidget *parent) { return presetRow(key.toLongLong(), parent); });
    presets_->makeAsScrolled(rowBatch);
    presets_->setObjectName(QStringLiteral("presetRows"));
    presetsScroll_ = scrolled({presets_});
    noPresets_ = noteLabel(QStringLiteral("No presets reported."), content);
    // The record of the last recall stands outside the scroll, so it stays in sight however far
    // the list has been moved.
    layout->addWidget(presetSent_);
    layout->addWidget(presetsScroll_, 1);
    layout->addWidget(noPresets_);
    layout->addStretch(0);
    return imageProCard(QStringLiteral("Presets"), QStringLiteral("square.grid.2x2"), content);
}

KeyedRows::Row ImageProView::presetRow(qint64 id, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setObjectName(QStringLiteral("preset:%1").arg(id));
    auto *line = lined<QHBoxLayout>(row, 10, {0, 3, 0, 3});
    QFont digits = Font::scaled(11, QFont::Bold);
    digits.setFamily(DesignFonts::monospacedFamily());
    auto *number = DeviceStyle::label(QString(), digits, SystemColor::tertiaryLabel, row);
    // A column of fixed width, aligned to the right, keeps the names in line whether a number has
    // one digit or two, or is only a dash.
    number->setFixedWidth(24);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QLabel *name = oneLine(Font::vtBodyEmphasis(), SystemColor::label, row);
    auto *preview = new PillButton(QStringLiteral("PVW"), smallPill(), row);
    preview->setObjectName(QStringLiteral("recallPreview"));
    auto *program = new PillButton(QStringLiteral("PGM"), smallPill(VTColor::warning), row);
    program->setObjectName(QStringLiteral("recallProgram"));
    line->addWidget(number);
    line->addWidget(name, 1);
    line->addWidget(preview);
    line->addWidget(program);
    // The id only picks out the row; the recall needs the unit's own number, which is read again
    // at the click. Number "7" writes "7:1" for PGM and "7:0" for PVW. If the preset no longer has
    // a number, nothing is written.
    const auto recall = [this, id](bool toProgram) {
        if (const auto sno = ImageProConfig{controller_.deviceConfig().raw}.presetSno(id))
            controller_.setDeviceSetting(QStringLiteral("imagePro.preset.recall"),
                                         ImageProRules::recallValue(*sno, toProgram));
    };
    connect(preview, &PillButton::clicked, this, [recall] { recall(false); });
    connect(program, &PillButton::clicked, this, [recall] { recall(true); });
    return {row, [=, this] {
                const ImageProConfig &config = config_;
                const ImageProRules::PresetRow shown = ImageProRules::presetRow(config, id);
                DeviceStyle::setText(number, shown.number.value_or(QStringLiteral("—")));
                DeviceStyle::setElided(name, shown.name);
                // The two buttons differ only in the word for their target. A hidden pair means
                // that the preset has no number, a disabled pair that there is no connection.
                for (PillButton *button : {preview, program}) {
                    const QString where =
                        button == program ? QStringLiteral("program") : QStringLiteral("preview");
                    button->setVisible(shown.number.has_value());
                    button->setEnabled(connected_);
                    setTip(button, QStringLiteral("Recall “%1” to %2").arg(shown.name, where));
                    setSpoken(button, QStringLiteral("Recall %1 to %2").arg(shown.name, where));
                }
            }};
}

void ImageProView::refresh()
{
    showConfig();
}

void ImageProView::showConfig()
{
    // These three members come first because the rows' update functions read them. They must be
    // current before the first setKeys() below, or rows would be filled from the previous
    // snapshot.
    config_ = ImageProConfig{controller_.deviceConfig().raw};
    const ImageProConfig &config = config_;
    connected_ = controller_.isConnected();
    hasSources_ = !config.intList(QStringLiteral("imagePro.source.ids")).isEmpty();

    const QList<ImageProRules::Fact> facts = ImageProRules::identityFacts(config);
    // Cells and facts come from the same function and match in number; the double bound keeps the
    // loop inside both lists should they ever differ.
    for (qsizetype i = 0; i < facts.size() && i < facts_.size(); ++i) {
        DeviceStyle::setElided(factValues_[i], DeviceStyle::orDash(facts[i].value));
        // A missing value is a pale dash on the screen but is spoken as "not reported", since a
        // dash says little when read aloud.
        DeviceStyle::tone(factValues_[i], facts[i].value ? SystemColor::label : SystemColor::tertiaryLabel);
        setTip(facts_[i], ImageProRules::factTip(facts[i]));
        setSpokenValue(facts_[i], facts[i].value.value_or(QStringLiteral("not reported")));
        // A fact without a note clears the description, so the Network cell does not keep an old
        // "MAC" line once the address is no longer reported.
        if (facts_[i]->accessibleDescription() != facts[i].note.value_or(QString()))
            facts_[i]->setAccessibleDescription(facts[i].note.value_or(QString()));
    }
    take_->setEnabled(connected_);
    cut_->setEnabled(connected_);

    const QList<qint64> inputs = config.intList(QStringLiteral("imagePro.input.ids"));
    // An empty id list shows the note and hides the rows. It is still passed to setKeys(), so the
    // list is told about ids that are gone.
    noInputs_->setVisible(inputs.isEmpty());
    inputsScroll_->setVisible(!inputs.isEmpty());
    inputs_->setKeys(inputs);

    const QList<qint64> outputs = config.intList(QStringLiteral("imagePro.output.ids"));
    noOutputs_->setVisible(outputs.isEmpty());
    // Only the list is hidden here, not its scroll, because that scroll also holds the notes below
    // the rows. The aux list is treated alike for the sake of the pattern section under it.
    outputs_->setVisible(!outputs.isEmpty());
    outputs_->setKeys(outputs);

    const QList<qint64> auxes = config.intList(QStringLiteral("imagePro.aux.ids"));
    noAuxes_->setVisible(auxes.isEmpty());
    auxes_->setVisible(!auxes.isEmpty());
    auxes_->setKeys(auxes);
    patterns_->setVisible(!auxes.isEmpty());
    // The same ids drive both lists, so a destination that is added or removed is passed on to its
    // routing row and its pattern row in one refresh.
    patterns_->setKeys(auxes);
    // The note is needed in both cases: without destinations it explains why there are no rows,
    // and with them it tells whose record the lines are.
    DeviceStyle::setText(
        patternNote_,
        auxes.isEmpty()
            ? QStringLiteral("No aux destinations reported — patterns go to aux destinations "
                             "only on this frame.")
            : QStringLiteral("Aux only, and sent-only: no IP-4K query reads a test pattern "
                             "back, so these lines are this panel’s own record — not the unit’s."));

    const std::optional<QString> sent = ImageProRules::presetSentText(config);
    // Until a recall has been recorded there is no text, and the hidden label takes no room above
    // the list.
    presetSent_->setVisible(sent.has_value());
    DeviceStyle::setText(presetSent_, sent.value_or(QString()));
    const QList<qint64> presets = config.intList(QStringLiteral("imagePro.preset.ids"));
    noPresets_->setVisible(presets.isEmpty());
    presetsScroll_->setVisible(!presets.isEmpty());
    presets_->setKeys(presets);
}

#include "moc_ImageProView.cpp"
