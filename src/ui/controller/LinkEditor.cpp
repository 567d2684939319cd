/*
 * Builds the sheet in which an operator edits one link: what should happen, between which devices,
 * with which mapping and under which name. Edits go from the widgets to LinkEditorModel, and its
 * changed signal runs refresh, which writes the model's state back into the widgets. Mapping rows
 * are painted in a list, with a single popup holding real controls for the row being edited,
 * except that a tally link whose rig has cameras gets a table of live menus. Sections are rebuilt
 * only when a stored signature of their shape changes; otherwise they are updated in place, so
 * that focus and open menus survive. The switcher and router in use are watched as well, because
 * their names and tally can change while the sheet is open.
 */
#include "ui/controller/LinkEditor.h"

#include "control/RouterController.h"
#include "core/TextRules.h"
#include "links/TallyMap.h"
#include "registry/ConnectionStore.h"
#include "ui/controller/MappingRowDelegate.h"
#include "ui/controller/MappingRowListModel.h"
#include "ui/controller/NumberEntry.h"
#include "ui/design/ComboItems.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTForeground.h"
#include "ui/design/WrapLabel.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using MapRow = LinkEditorModel::MapRow;

WrapLabel *wrapped(const QString &text, const QFont &font, SystemColor hue, QWidget *parent)
{
    auto *label = new WrapLabel(text, parent);
    // Names reported by devices end up in these labels. As plain text, a source called <b>1</b>
    // shows just as written instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    vtForeground(label, hue);
    return label;
}

QLabel *plain(const QString &text, const QFont &font, SystemColor hue, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    vtForeground(label, hue);
    return label;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    return plain(text, Font::vtSection(), SystemColor::secondaryLabel, parent);
}

// Clears a layout and the layouts nested directly in it. Widgets laid out inside another widget
// need no visit, since they are its children and are deleted with it.
void empty(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Deletion waits for the event loop, because the widget may be the very picker whose
            // signal led to this rebuild. Hiding it at once keeps it from being drawn over its
            // replacement until then.
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *inner = item->layout())
            empty(inner);
        delete item;
    }
}

// How tall the first line of `content` stands: a control's own height, a text's first line, the
// first row of a column, the tallest of a row's first lines.
int firstLineHeight(const QWidget *content)
{
    // The size hint of a wrapping label covers its whole text, so the height of one line comes
    // from the font.
    if (const auto *text = qobject_cast<const QLabel *>(content); text && text->wordWrap())
        return text->fontMetrics().height();
    const QLayout *layout = content->layout();
    if (!layout || layout->isEmpty())
        return content->sizeHint().height();
    // An item that is not a widget, such as a spacer or a nested layout, has no first line to look
    // into and is measured whole.
    const auto lineOf = [](QLayoutItem *item) {
        return item->widget() ? firstLineHeight(item->widget()) : item->sizeHint().height();
    };
    if (qobject_cast<const QVBoxLayout *>(layout))
        return lineOf(layout->itemAt(0));
    // Items in a row stand side by side, so the tallest sets the line: a label of 16 next to a
    // field of 24 gives 24.
    int tallest = 0;
    for (int i = 0; i < layout->count(); ++i)
        tallest = std::max(tallest, lineOf(layout->itemAt(i)));
    return tallest;
}

QWidget *warningLine(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // Aligned to the top so that the symbol stays beside the first line when the text wraps.
    line->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 11, VTColor::warning, box), 0,
                    Qt::AlignTop);
    line->addWidget(wrapped(text, Font::vtFootnote(), VTColor::warning, box), 1);
    return box;
}

// An empty warning line placed in `into`; its text is set, and its line shown, when there is a warning.
WrapLabel *warningText(QWidget *parent, QLayout *into)
{
    QWidget *line = warningLine(QString(), parent);
    into->addWidget(line);
    // The label returned is a direct child of the line. Callers rely on that: they show or hide
    // parentWidget(), which takes the symbol along with the text.
    return line->findChild<WrapLabel *>();
}

QString sourceLabel(const Port &port)
{
    // Trimming decides only whether there is a name. A label of spaces on port 7 becomes "7 — not
    // reported", while a label with text is returned with its own spacing.
    const QString label = trimSpacesAndTabs(port.label);
    return label.isEmpty() ? QStringLiteral("%1 — not reported").arg(port.number()) : port.label;
}

// What a menu of router sources shows for a value.
QString sourceText(const QList<Port> &sources, qint64 value)
{
    for (const Port &port : sources)
        if (port.number() == value)
            return sourceLabel(port);
    return QStringLiteral("%1 — not on this router").arg(value);
}

// A menu of router sources that lists them all only when the operator opens or enters it.
class SourceMenu : public QComboBox {
public:
    SourceMenu(QList<Port> sources, QWidget *parent)
        : QComboBox(parent)
        , sources_(std::move(sources))
    { }

    // The router's names as they are now: a rename while the menu is shown reaches it.
    void setSources(const QList<Port> &sources)
    {
        // An equal list is left alone, since a rebuild clears the items and would disturb a menu
        // that is open.
        if (sources == sources_)
            return;
        sources_ = sources;
        showValue(value_);
    }

    void showValue(qint64 value)
    {
        // The value is remembered apart from the items, so that a later fill or rename can rebuild
        // the list around it.
        value_ = value;
        // Clearing and adding items moves the current index. Those moves are not the operator's,
        // so the menu stays silent while they happen.
        const QSignalBlocker quiet(this);
        clear();
        // Until it is opened or entered, the menu holds one item, enough to show its value without
        // listing all sources of a large router.
        if (!full_) {
            addItem(sourceText(sources_, value), value);
            return;
        }
        bool listed = false;
        for (const Port &port : sources_)
            listed = listed || port.number() == value;
        // A value the router does not list goes in first so that the menu can still show it. With
        // sources 1 to 32 and a value of 40, the first item reads "40 — not on this router" and is
        // the one selected.
        if (!listed)
            addItem(QStringLiteral("%1 — not on this router").arg(value), value);
        for (const Port &port : sources_)
            addItem(sourceLabel(port), port.number());
        setCurrentIndex(findData(value));
    }

    void showPopup() override
    {
        // The popup is laid out from the items present when it opens, so the full list has to be
        // in place before the base call.
        fill();
        QComboBox::showPopup();
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // A focused menu can be stepped through from the keyboard without being opened, which
        // needs the full list as well.
        fill();
        QComboBox::focusInEvent(event);
    }

private:
    void fill()
    {
        if (full_)
            return;
        // The flag is set before showValue, which reads it to choose between one item and the
        // whole list. It is not reset, so the menu stays full from here on.
        full_ = true;
        showValue(value_);
    }

    QList<Port> sources_;
    qint64 value_ = 0;
    bool full_ = false;
};

} // namespace

int LinkEditor::sheetHeight(double windowHeight)
{
    // Leaves 80 below the window's height, within limits: a window of 600 gives 520, one of 400
    // gives 360 rather than 320, and one of 1000 stops at 680.
    return int(std::clamp(windowHeight - 80, 360.0, 680.0));
}

LinkEditor::LinkEditor(ConnectionStore &store, const RouterConnection &source, const DeviceLink &link,
                       LinkEngine *engine, QWidget *parent)
    : QDialog(parent)
    , model_(new LinkEditorModel(store, source, link, engine, this))
{
    setWindowTitle(QStringLiteral("Link"));
    setWindowModality(Qt::WindowModal);
    SheetFit::follow(this, [this](QSizeF window) {
        // Once the sheet is on screen it keeps its present width, and only its height follows the
        // window.
        resize(isVisible() ? width() : sheetWidth, sheetHeight(window.height()));
    });
    auto *outer = new QVBoxLayout(this);
    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget(scroll_);
    auto *column = new QVBoxLayout(form);
    column->setSpacing(8);
    scroll_->setWidget(form);
    outer->addWidget(scroll_, 1);

    // What should happen
    column->addWidget(heading(QStringLiteral("What should happen"), form));
    auto *group = new QButtonGroup(this);
    for (LinkRecipe recipe : LinkRecipes::all()) {
        // The button's id is the recipe's numeric value, while refresh compares that value with
        // the button's position in recipes_. LinkRecipes::all() therefore has to list the recipes
        // in the order of their values, starting at 0.
        auto *choice = new QRadioButton(vtLiteralMnemonics(LinkRecipes::title(recipe)), form);
        group->addButton(choice, int(recipe));
        recipes_.append(choice);
        column->addWidget(choice);
    }
    // idClicked comes from clicks and not from setChecked, so refresh can tick a button without
    // sending the recipe back to the model.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { model_->setRecipe(LinkRecipe(id)); });
    explanation_ = wrapped(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, form);
    column->addWidget(explanation_);

    // Devices
    column->addSpacing(8);
    column->addWidget(heading(QStringLiteral("Devices"), form));
    devices_ = new QWidget(form);
    devicesLayout_ = new QVBoxLayout(devices_);
    devicesLayout_->setContentsMargins(0, 0, 0, 0);
    devicesLayout_->setSpacing(6);
    column->addWidget(devices_);
    comingIn_ = new QWidget(form);
    auto *comingLine = new QHBoxLayout(comingIn_);
    comingLine->setContentsMargins(0, 0, 0, 0);
    comingLine->setSpacing(10);
    // With no content, caption returns the bare label. The line is put together here by hand
    // because its right side is refilled on its own by showComingIn.
    comingLine->addWidget(caption(QStringLiteral("Coming in"), nullptr), 0, Qt::AlignTop);
    auto *comingColumn = new QWidget(comingIn_);
    comingInLayout_ = new QVBoxLayout(comingColumn);
    comingInLayout_->setContentsMargins(0, 0, 0, 0);
    comingInLayout_->setSpacing(4);
    comingLine->addWidget(comingColumn, 1);
    column->addWidget(comingIn_);
    // The test and camera-count lines follow what is coming in; the coming-in line stays one widget
    // of its own so that a cut updates only it.
    auto *devicesAfter = new QWidget(form);
    afterComingInLayout_ = new QVBoxLayout(devicesAfter);
    afterComingInLayout_->setContentsMargins(0, 0, 0, 0);
    afterComingInLayout_->setSpacing(6);
    column->addWidget(devicesAfter);

    // Mapping
    column->addSpacing(8);
    auto *mappingHead = new QWidget(form);
    auto *headLine = new QHBoxLayout(mappingHead);
    headLine->setContentsMargins(0, 0, 0, 0);
    headLine->addWidget(heading(QStringLiteral("Mapping"), mappingHead));
    headLine->addStretch();
    addRow_ =
        new QPushButton(SymbolIcon::icon(QStringLiteral("plus")), QStringLiteral("Add row"), mappingHead);
    addRow_->setFlat(true);
    // Push buttons in a dialog become the default when focused unless told otherwise. Turning that
    // off leaves Return to Save.
    addRow_->setAutoDefault(false);
    addRow_->setFont(Font::vtFootnote());
    connect(addRow_, &QPushButton::clicked, model_, &LinkEditorModel::addRow);
    headLine->addWidget(addRow_);
    clearRows_ = new QPushButton(QStringLiteral("Clear"), mappingHead);
    clearRows_->setFlat(true);
    clearRows_->setAutoDefault(false);
    clearRows_->setFont(Font::vtFootnote());
    connect(clearRows_, &QPushButton::clicked, model_, &LinkEditorModel::clearRows);
    headLine->addWidget(clearRows_);
    column->addWidget(mappingHead);

    mapping_ = new QWidget(form);
    auto *mappingColumn = new QVBoxLayout(mapping_);
    mappingColumn->setContentsMargins(0, 0, 0, 0);
    mappingColumn->setSpacing(6);
    auto *summaryLine = new QHBoxLayout();
    summary_ = plain(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, mapping_);
    summaryLine->addWidget(summary_);
    summaryLine->addStretch();
    resetAll_ = new QPushButton(QStringLiteral("Reset all to 1-to-1"), mapping_);
    resetAll_->setFlat(true);
    resetAll_->setAutoDefault(false);
    resetAll_->setFont(Font::vtFootnote());
    connect(resetAll_, &QPushButton::clicked, model_, &LinkEditorModel::resetAll);
    summaryLine->addWidget(resetAll_);
    mappingColumn->addLayout(summaryLine);
    const QFont small = Font::system(TypeScale::shared().pixelSize(TextStyle::caption2), QFont::DemiBold);
    columns_ = plain(QString(), small, SystemColor::secondaryLabel, mapping_);
    mappingColumn->addWidget(columns_);
    sourceNote_ = wrapped(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, mapping_);
    mappingColumn->addWidget(sourceNote_);
    emptyNote_ = wrapped(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, mapping_);
    mappingColumn->addWidget(emptyNote_);
    rows_ = new QWidget(mapping_);
    rowsLayout_ = new QVBoxLayout(rows_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(4);
    // lookOf serves both the painting of a row and the sum of row heights in rebuildRows, so the
    // two agree on whether a row is stacked. The second function gives the text to be spoken for
    // the row.
    rowList_ = new MappingRowListModel([this](const MapRow &row) { return lookOf(row); },
                                       [this](const MapRow &row) {
                                           return model_->showsExplicitRows()
                                               ? QStringLiteral("Row for switcher input %1").arg(row.from)
                                               : model_->spokenLabel(row);
                                       },
                                       this);
    rowsView_ = new QListView(rows_);
    rowsView_->setModel(rowList_);
    rowsView_->setItemDelegate(new MappingRowDelegate(rowsView_));
    // A stacked stray row takes a third line.
    rowsView_->setUniformItemSizes(false);
    rowsView_->setFrameShape(QFrame::NoFrame);
    rowsView_->setSelectionMode(QAbstractItemView::NoSelection);
    // The view's own editing is off, because rows are edited in the popup that openRowEditor
    // places over them.
    rowsView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rowsView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // rebuildRows makes the view as tall as all its rows together, so the list has nothing to
    // scroll and the sheet's scroll area does it.
    rowsView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsView_->setAccessibleName(QStringLiteral("Mapping rows"));
    rowsView_->viewport()->setAutoFillBackground(false);
    rowsView_->viewport()->setBackgroundRole(QPalette::Window);
    // Both are filtered: key presses reach the view, while mouse events reach its viewport.
    rowsView_->installEventFilter(this);
    rowsView_->viewport()->installEventFilter(this);
    // Setting a model gives the view a new selection model, so this connection has to come after
    // setModel.
    connect(rowsView_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                // The sheet scrolls, not the list: bring the row the keyboard is on into view.
                const QRect rect = rowsView_->visualRect(current);
                const QPoint middle = rowsView_->viewport()->mapTo(scroll_->widget(), rect.center());
                // The margin is counted from the middle of the row. A row 30 high has 30 kept
                // visible above and below that point, which is the whole row and half a row more
                // on both sides.
                scroll_->ensureVisible(middle.x(), middle.y(), 0, rect.height());
            });
    rowsLayout_->addWidget(rowsView_);
    mappingColumn->addWidget(rows_);
    passThrough_ = new QCheckBox(QStringLiteral("Pass through anything not listed"), mapping_);
    passThrough_->setFont(Font::vtFootnote());
    // toggled also fires when the box is set from code, which is why showMapping blocks its
    // signals before writing the model's value into it.
    connect(passThrough_, &QCheckBox::toggled, model_, &LinkEditorModel::setPassesThroughUnmapped);
    mappingColumn->addWidget(passThrough_);
    passWarning_ = warningText(mapping_, mappingColumn);
    column->addWidget(mapping_);
    footer_ = wrapped(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, form);
    column->addWidget(footer_);
    legacy_ = warningText(form, column);
    warning_ = warningText(form, column);
    warning_->setAccessibleName(QStringLiteral("Warning"));

    // Name
    column->addSpacing(8);
    column->addWidget(heading(QStringLiteral("Name"), form));
    name_ = new QLineEdit(form);
    name_->setAccessibleName(QStringLiteral("Name"));
    // textEdited reports typing but not setText, so filling in the stored name below does not
    // count as an edit.
    connect(name_, &QLineEdit::textEdited, model_, &LinkEditorModel::setName);
    column->addWidget(name_);
    column->addStretch();

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel_);
    save_ = new QPushButton(QStringLiteral("Save"), this);
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, &LinkEditor::saveAndClose);
    buttons->addWidget(save_);
    outer->addLayout(buttons);

    new ScreenTracker(this, QStringLiteral("Controller/LinkEditor"));
    // The model loads before its changed signal is connected, so loading triggers no redraw and
    // the single refresh below draws the finished state. The name is written into its field only
    // here. refresh touches just the placeholder, which keeps it from overwriting a name being
    // typed.
    model_->load();
    name_->setText(model_->link().name);
    connect(model_, &LinkEditorModel::changed, this, &LinkEditor::refresh);
    refresh();
    // The keyboard starts on the recipe the link follows: a ring on another choice reads as if
    // that one were chosen.
    for (const auto &choice : recipes_)
        if (choice && choice->isChecked())
            choice->setFocus(Qt::OtherFocusReason);
}

// Puts a label of fixed width in front of a control, or returns the label alone when there is
// none. The label is pushed down by half the difference in height to the content's first line: for
// a line of 24 and a label of 16 that is 4. A label taller than the line gets 0, not a negative
// margin.
QWidget *LinkEditor::caption(const QString &text, QWidget *content)
{
    QLabel *label = plain(text, Font::vtSupport(), SystemColor::secondaryLabel, nullptr);
    // One scaled width for all captions lines up the controls of the section, at larger text sizes
    // too.
    label->setFixedWidth(int(TypeScale::shared().scaled(104, TextStyle::callout)));
    if (!content)
        return label;
    auto *line = new QWidget(devices_);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    label->setParent(line);
    label->setBuddy(content);
    // The caption stays at the top of content that runs over several lines, centred on its first.
    label->setContentsMargins(0, std::max(0, (firstLineHeight(content) - label->sizeHint().height()) / 2), 0,
                              0);
    row->addWidget(label, 0, Qt::AlignTop);
    content->setParent(line);
    row->addWidget(content);
    row->addStretch();
    return line;
}

// The title doubles as the key of a picker. Any title other than the three tested gives the rigs,
// which is how "PTZ rig" gets there, so a caption changed in showDevices has to be changed here
// too.
LinkEditor::DeviceChoice LinkEditor::deviceChoice(const QString &title) const
{
    const LinkEditorModel *m = model_;
    // The controller plays two parts. When following a switcher it is the device being told what
    // to select; otherwise its selection is the trigger.
    if (title == u"Controller")
        return {m->controllers(),
                m->recipe() == LinkRecipe::followSwitcher ? m->selectDevice() : m->triggerDevice()};
    if (title == u"Router")
        return {m->routers(), m->routeDevice()};
    if (title == u"Switcher")
        return {m->switchers(), m->triggerDevice()};
    return {m->rigs(), m->rigDevice(), true};
}

QComboBox *LinkEditor::devicePicker(const QString &title, std::function<void(const QUuid &)> set)
{
    auto *picker = new QComboBox();
    picker->setAccessibleName(title);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    fillDevicePicker(picker, deviceChoice(title));
    // activated is sent for the operator's picks and not for index changes made in code, so
    // refilling the picker in a refresh does not loop back into the model.
    connect(picker, &QComboBox::activated, this,
            [picker, set = std::move(set)](int index) { set(picker->itemData(index).toUuid()); });
    // Kept by title so that showDevices can refill this picker in place, asking deviceChoice again
    // with the same title.
    devicePickers_.insert(title, picker);
    return picker;
}

void LinkEditor::fillDevicePicker(QComboBox *picker, const DeviceChoice &choice)
{
    QList<ComboItems::Item> items;
    for (const RouterConnection &device : choice.devices) {
        QString text = device.name;
        if (choice.rigs && device.vendor != RouterVendor::panasonicCamera &&
            device.vendor != RouterVendor::simulator)
            text += QStringLiteral(" — no tally over IP");
        items.append({text, device.id});
    }
    ComboItems::set(picker, items);
    // A chosen device that is not in the list gives findData's -1, which leaves the picker blank
    // instead of naming a device the link does not use.
    if (picker->currentData().toUuid() != choice.current)
        picker->setCurrentIndex(picker->findData(choice.current));
}

// Redraws the sheet from the model, and runs after each changed signal from it. It must therefore
// change widgets without setting off their edit signals, or a redraw would count as an edit and
// start another.
void LinkEditor::refresh()
{
    const LinkRecipe recipe = model_->recipe();
    for (const auto &choice : recipes_)
        if (choice)
            choice->setChecked(recipes_.indexOf(choice) == int(recipe));
    explanation_->setText(LinkRecipes::explanation(recipe));
    name_->setPlaceholderText(LinkRecipes::title(recipe));
    showDevices();
    showComingIn();
    showMapping();
    const auto warning = model_->warning();
    // The parent is the whole warning line, so its symbol goes away with the text.
    warning_->parentWidget()->setVisible(warning.has_value());
    warning_->setText(warning.value_or(QString()));
    // Any warning from the model holds back Save, for a click and for Return alike.
    save_->setEnabled(!warning);
    watchReporters();
}

// The sheet shows what two devices report: the trigger switcher's sources and tally, and the
// router's sources the rows send. Whichever the recipe reads now is watched, so that the router
// or switcher chosen a moment ago is the one followed.
void LinkEditor::watchReporters()
{
    // Only the tally recipe reads the switcher's reports. For the others this is null, which drops
    // the connection below and makes no new one.
    RouterController *switcher =
        model_->recipe() == LinkRecipe::tallyFromSwitcher ? model_->switcherController() : nullptr;
    if (switcher != watchedSwitcher_) {
        // The old connection goes first; otherwise a switcher chosen earlier would go on redrawing
        // the sheet.
        disconnect(switcherConnection_);
        watchedSwitcher_ = switcher;
        // The switcher's tally moves often: it redraws the coming-in line alone, and the whole
        // sheet only when its sources or status change.
        if (switcher)
            switcherConnection_ =
                connect(switcher, &RouterController::changed, this,
                        [this, switcher, sources = switcher->state().sources,
                         up = model_->switcherIsLive()]() mutable {
                            // The lambda keeps the sources and status it last saw, starting from
                            // those at the moment of connecting. They are stored before refresh
                            // runs, so a signal arriving during the redraw is compared with the
                            // new values.
                            if (switcher->state().sources != sources || model_->switcherIsLive() != up) {
                                sources = switcher->state().sources;
                                up = model_->switcherIsLive();
                                refresh();
                                return;
                            }
                            showComingIn();
                        });
    }
    RouterController *router = model_->routerController();
    // The same router keeps its connection, and with it the remembered sources. Connecting again
    // at each refresh would start that comparison over for nothing.
    if (router == watchedRouter_)
        return;
    disconnect(routerConnection_);
    watchedRouter_ = router;
    // A route or lock on the router changes nothing here; its names and list of sources do, and
    // its going offline or coming back, which the note on its input names tells.
    if (router)
        routerConnection_ =
            connect(router, &RouterController::changed, this,
                    [this, router, sources = router->state().sources, up = router->isConnected()]() mutable {
                        if (router->state().sources == sources && router->isConnected() == up)
                            return;
                        sources = router->state().sources;
                        up = router->isConnected();
                        refresh();
                    });
}

// Rebuilds the device rows when their signature changes and otherwise refills the existing
// pickers. The signature holds whether a list is empty, not what it contains: going from no
// routers to one swaps a "none added yet" label for a picker, while going from one to two just
// adds an item.
void LinkEditor::showDevices()
{
    const LinkRecipe recipe = model_->recipe();
    // What decides the section's rows: the recipe, which pickers have devices to offer, and what
    // the chosen devices make it say. A device renamed, added or chosen only changes a picker's
    // items, in place, so an open list and the keyboard stay on it.
    QStringList signature{LinkRecipes::rawValue(recipe),
                          QString::number(model_->controllers().isEmpty()),
                          QString::number(model_->routers().isEmpty()),
                          QString::number(model_->switchers().isEmpty()),
                          QString::number(model_->rigs().isEmpty()),
                          model_->tallyWarning().value_or(QString()),
                          model_->cameraCountText().value_or(QString())};
    for (const CameraEndpoint &camera : model_->testCameras())
        signature.append(camera.host);
    const QString shown = signature.join(u'|');
    // The output number is not part of the signature, so it is written before the early return.
    // Otherwise a number changed in the model would not reach a field that is being reused.
    if (output_)
        output_->setValue(model_->routeDestination());
    if (shown == devicesShown_) {
        for (auto it = devicePickers_.cbegin(); it != devicePickers_.cend(); ++it)
            if (it.value())
                fillDevicePicker(it.value(), deviceChoice(it.key()));
        return;
    }
    devicesShown_ = shown;
    empty(devicesLayout_);
    empty(afterComingInLayout_);
    // The widgets just taken out of the layouts are waiting to be deleted. Forgetting them here
    // keeps later refreshes from filling pickers or a number field that are no longer on the
    // sheet.
    devicePickers_.clear();
    output_ = nullptr;
    const auto none = [this] {
        QLabel *label =
            plain(QStringLiteral("none added yet"), Font::vtSupport(), SystemColor::secondaryLabel, nullptr);
        return label;
    };
    // An empty list gets a label in place of a picker, and no setter is connected then. The first
    // device added changes the signature, so the picker appears with the next rebuild.
    const auto pick = [&](const QString &title, std::function<void(const QUuid &)> set) {
        QWidget *control = deviceChoice(title).devices.isEmpty() ? static_cast<QWidget *>(none())
                                                                 : devicePicker(title, std::move(set));
        devicesLayout_->addWidget(caption(title, control));
    };
    LinkEditorModel *m = model_;
    switch (recipe) {
    case LinkRecipe::routeToMonitor: {
        pick(QStringLiteral("Controller"), [m](const QUuid &id) { m->setTriggerDevice(id); });
        pick(QStringLiteral("Router"), [m](const QUuid &id) { m->setRouteDevice(id); });
        auto *box = new QWidget();
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        // The field takes 1 up to the model's highest router port. It is remembered in output_ so
        // that later refreshes can update it without a rebuild.
        output_ =
            new NumberEntry(1, LinkEditorModel::maximumRouterPort, QStringLiteral("Monitor output"), box);
        output_->setFieldWidth(int(TypeScale::shared().scaled(56)));
        output_->setValue(m->routeDestination());
        connect(output_, &NumberEntry::committed, m, &LinkEditorModel::setRouteDestination);
        line->addWidget(output_);
        line->addWidget(plain(QStringLiteral("the router output your monitor is on"), Font::vtFootnote(),
                              SystemColor::secondaryLabel, box));
        devicesLayout_->addWidget(caption(QStringLiteral("Monitor output"), box));
        break;
    }
    case LinkRecipe::tallyFromSwitcher: {
        pick(QStringLiteral("Switcher"), [m](const QUuid &id) { m->setTriggerDevice(id); });
        pick(QStringLiteral("PTZ rig"), [m](const QUuid &id) { m->setRigDevice(id); });
        if (const auto warning = m->tallyWarning())
            devicesLayout_->addWidget(caption(QStringLiteral("Tally"), warningLine(*warning, nullptr)));
        const QList<CameraEndpoint> test = m->testCameras();
        // The lamp buttons appear only when there is a camera to test. The cameras' hosts are in
        // the signature, so a changed address rebuilds this block.
        if (!test.isEmpty()) {
            auto *box = new QWidget();
            auto *col = new QVBoxLayout(box);
            col->setContentsMargins(0, 0, 0, 0);
            col->setSpacing(4);
            auto *buttons = new QHBoxLayout();
            buttons->setSpacing(8);
            auto *light = new QPushButton(SymbolIcon::icon(QStringLiteral("light.beacon.max")),
                                          test.size() == 1 ? QStringLiteral("Light the lamp")
                                                           : QStringLiteral("Light each lamp in turn"),
                                          box);
            light->setAutoDefault(false);
            connect(light, &QPushButton::clicked, m, &LinkEditorModel::testLamps);
            auto *clear = new QPushButton(SymbolIcon::icon(QStringLiteral("lightbulb.slash")),
                                          QStringLiteral("Clear all"), box);
            clear->setAutoDefault(false);
            connect(clear, &QPushButton::clicked, m, &LinkEditorModel::clearAllLamps);
            buttons->addWidget(light);
            buttons->addWidget(clear);
            buttons->addStretch();
            col->addLayout(buttons);
            col->addWidget(wrapped(LinkEditorModel::testCaption(test.size()), Font::vtFootnote(),
                                   SystemColor::secondaryLabel, box));
            afterComingInLayout_->addWidget(caption(QStringLiteral("Test"), box));
        }
        if (const auto count = m->cameraCountText())
            afterComingInLayout_->addWidget(
                caption(QStringLiteral("Cameras"),
                        plain(*count, Font::vtFootnote(), SystemColor::secondaryLabel, nullptr)));
        break;
    }
    case LinkRecipe::followSwitcher:
        pick(QStringLiteral("Switcher"), [m](const QUuid &id) { m->setTriggerDevice(id); });
        pick(QStringLiteral("Controller"), [m](const QUuid &id) { m->setSelectDevice(id); });
        break;
    }
}

void LinkEditor::showComingIn()
{
    ++comingInUpdates_;
    // Shown for the tally recipe alone, and only once the switcher has named its sources, since
    // the lines below are made of those names.
    const bool shown =
        model_->recipe() == LinkRecipe::tallyFromSwitcher && !model_->switcherSources().isEmpty();
    comingIn_->setVisible(shown);
    // A hidden section keeps its old lines. They are cleared the next time it is shown, before
    // anything new is added.
    if (!shown)
        return;
    // The lines are made anew on each tally change. They hold no controls, so there is no focus or
    // open menu to lose.
    empty(comingInLayout_);
    QWidget *column = comingInLayout_->parentWidget();
    const bool live = model_->switcherIsLive();
    const auto tally = model_->inboundTally();
    // Being offline is tested first, so that a tally left over from before the loss is not
    // presented as what is on air now.
    if (!live) {
        comingInLayout_->addWidget(wrapped(
            model_->switcherName() + QStringLiteral(" is offline — the names below are the last it ") +
                QStringLiteral("reported, and nothing is coming in."),
            Font::vtSupport(), VTColor::warning, column));
    } else if (tally.program.isEmpty() && tally.preview.isEmpty()) {
        comingInLayout_->addWidget(wrapped(QStringLiteral("The switcher has not reported a tally yet."),
                                           Font::vtSupport(), SystemColor::secondaryLabel, column));
    } else {
        const auto badges = [&](const QSet<qint64> &set, const QString &text, SystemColor hue) {
            // A set has no fixed order. Sorting by number keeps the lines from trading places
            // between updates: sources 7 and 2 are listed as 2, 7.
            QList<qint64> sorted(set.begin(), set.end());
            std::sort(sorted.begin(), sorted.end());
            for (qint64 source : sorted) {
                auto *line = new QWidget(column);
                auto *row = new QHBoxLayout(line);
                row->setContentsMargins(0, 0, 0, 0);
                row->setSpacing(8);
                row->addWidget(new SymbolView(QStringLiteral("circle.fill"), 9, hue, line));
                row->addWidget(plain(model_->switcherSourceName(source), Font::vtSupport(), hue, line));
                row->addWidget(plain(text, Font::vtFootnote(), SystemColor::secondaryLabel, line));
                row->addStretch();
                // A source no row maps is only passing through or going nowhere: it stays quieter.
                const bool mapped = std::ranges::any_of(
                    model_->rows(), [source](const MapRow &mapRow) { return mapRow.from == source; });
                row->addWidget(plain(model_->tallyDestination(source), Font::vtFootnote(),
                                     mapped ? SystemColor::secondaryLabel : SystemColor::tertiaryLabel,
                                     line));
                comingInLayout_->addWidget(line);
            }
        };
        // Program comes before preview, and a source that is in both gets a line under each.
        badges(tally.program, QStringLiteral("on air"), VTColor::fault);
        badges(tally.preview, QStringLiteral("next"), VTColor::online);
    }
    comingInLayout_->addWidget(
        wrapped(live ? QStringLiteral("What the switcher says right now. Map it below, and the "
                                      "camera's lamp follows it.")
                     : QStringLiteral("Map them below anyway — a link is built before a show "
                                      "as often as during one."),
                Font::vtFootnote(), SystemColor::secondaryLabel, column));
}

// Updates the texts around the mapping, then chooses between changing the rows in place and
// building them again. The rows stay when both their mode and their ids in order are as before; a
// change of either goes through rebuildRows.
void LinkEditor::showMapping()
{
    const LinkRecipe recipe = model_->recipe();
    const bool byCamera = recipe == LinkRecipe::tallyFromSwitcher && !model_->rigCameras().isEmpty();
    const bool explicitRows = model_->showsExplicitRows();
    addRow_->setVisible(explicitRows);
    clearRows_->setVisible(explicitRows && !model_->rows().isEmpty());
    summary_->setText(model_->mappingSummary());
    resetAll_->setVisible(model_->adjustedCount() >= 1);
    columns_->setText(model_->columnCaption());
    const auto note = model_->sourceNameNote();
    sourceNote_->setVisible(note.has_value());
    sourceNote_->setText(note.value_or(QString()));
    const auto explanation = model_->emptyExplanation();
    emptyNote_->setVisible(explanation.has_value());
    emptyNote_->setText(explanation.value_or(QString()));
    passThrough_->setVisible(recipe != LinkRecipe::routeToMonitor);
    {
        // Writing the model's value would otherwise fire toggled and come back as an edit.
        const QSignalBlocker quiet(passThrough_);
        passThrough_->setChecked(model_->link().passesThroughUnmapped);
    }
    const auto passWarning = model_->passThroughWarning();
    passWarning_->parentWidget()->setVisible(passWarning.has_value());
    passWarning_->setText(passWarning.value_or(QString()));
    footer_->setText(model_->mappingFooterText());
    const auto legacy = model_->legacyIgnoreNote();
    legacy_->parentWidget()->setVisible(legacy.has_value());
    legacy_->setText(legacy.value_or(QString()));

    // Compared before the cached lists are replaced, as afterwards there would be no difference to
    // see.
    const bool renamed =
        model_->routerSources() != routerSources_ || model_->switcherSources() != switcherSources_;
    // lookOf, the popup's updates and the menus read these copies, so they have to be current
    // before a row is repainted or rebuilt below.
    routerSources_ = model_->routerSources();
    switcherSources_ = model_->switcherSources();
    buttonCount_ = model_->buttonCount();
    // One string for everything that changes which controls a row is made of: the recipe, by
    // camera or by row, whether either device has sources, and the text size. A tally link with
    // rig cameras, no router sources, a named switcher and normal text ends in "cnm-".
    const QString mode = LinkRecipes::rawValue(recipe) + (byCamera ? u'c' : u'r') +
        (routerSources_.isEmpty() ? u'n' : u'm') + (switcherSources_.isEmpty() ? u'n' : u'm') +
        (TypeScale::shared().isAccessibilitySize() ? u'a' : u'-');
    QList<QUuid> order;
    for (const MapRow &row : model_->rows())
        order.append(row.id);
    // In this branch showTally can count on its table: an unchanged mode that includes cameras
    // means rebuildRows has already run in that mode and made it.
    if (mode == rowMode_ && order == rowOrder_) {
        // Only rows whose values moved are repainted: one keystroke touches one row.
        if (byCamera)
            showTally();
        else
            rowList_->update(model_->rows());
        // A rename leaves the numbers in the rows as they were, so comparing rows does not show
        // it; the painted names need a push of their own.
        if (renamed && !byCamera)
            rowList_->relook();
        keepRowEditor(renamed);
        return;
    }
    // Taken before rowMode_ is overwritten. If the mode is the same and only the rows differ, an
    // open editor can stay. After a change of mode its controls may be of the wrong kind, a menu
    // where a number field belongs, so it is closed.
    const bool sameLook = mode == rowMode_;
    rowMode_ = mode;
    rowOrder_ = order;
    rebuildRows();
    if (sameLook)
        keepRowEditor(renamed);
    else if (rowEditor_)
        rowEditor_->close();
}

// Refills the painted list, sizes it to its rows and shows the camera table in its place when the
// link maps a rig's cameras. Callers set the cached sources and button count first, because the
// row heights come from lookOf.
void LinkEditor::rebuildRows()
{
    ++rowRebuilds_;
    const bool byCamera =
        model_->recipe() == LinkRecipe::tallyFromSwitcher && !model_->rigCameras().isEmpty();
    // The row the keyboard is on stays current when the table is reshaped around it.
    const QModelIndex current = rowsView_->currentIndex();
    // Read before the reset, which loses the current index. The id is what finds the same row
    // again at its new position.
    const QUuid kept = current.isValid() ? rowList_->rows().value(current.row()).id : QUuid();
    // With cameras the table below does the mapping, so the list is emptied, which also hides it.
    rowList_->reset(byCamera ? QList<MapRow>{} : model_->rows());
    const qsizetype count = rowList_->rowCount();
    rowsView_->setVisible(count > 0);
    int height = 0;
    // Rows can differ in height, so they are added up one by one; three rows of 30, 30 and 45 make
    // the view 105 high.
    for (const MapRow &row : rowList_->rows())
        height += MappingRowDelegate::rowHeight(lookOf(row));
    rowsView_->setFixedHeight(height);
    // A row that was removed is not found, and the list is then left without this step instead of
    // moving to a neighbour.
    if (const int at = rowList_->find(kept); at >= 0)
        rowsView_->setCurrentIndex(rowList_->index(at));
    // The table is made the first time it is needed and only hidden afterwards, so switching
    // recipes back and forth reuses it.
    if (byCamera && !tallyTable_) {
        tallyTable_ = new KeyedRows(
            4, false, [this](const QString &key, QWidget *parent) { return tallyRow(key, parent); }, rows_);
        rowsLayout_->addWidget(tallyTable_);
    }
    if (tallyTable_)
        tallyTable_->setVisible(byCamera);
    // Has to come after the block that makes the table, since showTally uses it without a check.
    if (byCamera)
        showTally();
}

// Describes how a row is painted, following the same rules as buttonRow and explicitRow use for
// the real controls. A change to one side needs the same change on the other, or the row will seem
// to jump when its editor opens.
MappingRowLook LinkEditor::lookOf(const MapRow &row) const
{
    MappingRowLook look;
    look.stacked = TypeScale::shared().isAccessibilitySize();
    look.adjusted = row.to != row.from;
    look.to = QLocale().toString(row.to);
    if (model_->recipe() == LinkRecipe::routeToMonitor) {
        look.from = QString::number(row.from);
        look.toIsMenu = !routerSources_.isEmpty();
        if (look.toIsMenu)
            look.to = sourceText(routerSources_, row.to);
        // A row for a button the panel does not have. With 12 buttons, row 12 is ordinary and row
        // 14 is marked "past button 12".
        const bool stray = row.from > buttonCount_;
        if (stray)
            look.stray = QStringLiteral("past button %1").arg(buttonCount_);
        // On one line the menu already names the source; stacked, the name leads the first line.
        const auto name = LinkEditorModel::sourceNameIn(routerSources_, row.to);
        if (!stray && (look.stacked || !look.toIsMenu) &&
            name.kind != LinkEditorModel::SourceName::Kind::unavailable) {
            look.nameUnreported = name.kind == LinkEditorModel::SourceName::Kind::unreported;
            look.name = look.nameUnreported ? QStringLiteral("not reported") : name.name;
        }
        return look;
    }
    look.buttonRow = false;
    // Stacked rows show the plain number even when names are known, matching explicitRow, which
    // builds a number field at that text size.
    look.fromIsMenu = !look.stacked && !switcherSources_.isEmpty();
    look.from = QLocale().toString(row.from);
    if (look.fromIsMenu) {
        // Switcher sources are matched by index, whereas router sources are matched by number().
        // Source 9 on a switcher that does not list it reads "9 — not a source on this switcher".
        const bool listed = std::any_of(switcherSources_.begin(), switcherSources_.end(),
                                        [&](const Port &port) { return port.index == row.from; });
        look.from = listed ? LinkEditorModel::sourceLabelIn(switcherSources_, row.from)
                           : QStringLiteral("%1 — not a source on this switcher").arg(row.from);
    }
    return look;
}

// The rectangle is in the viewport's coordinates, and it is empty for a row that is not in the
// list.
QRect LinkEditor::rowRect(const QUuid &row) const
{
    const int at = rowList_->find(row);
    return at < 0 ? QRect() : rowsView_->visualRect(rowList_->index(at));
}

void LinkEditor::openRowEditor(const QUuid &id)
{
    // Closing the earlier popup hides it, and hiding enters a number still being typed there. That
    // can change the rows, so the position of the new row is looked up after this and not before.
    if (rowEditor_)
        rowEditor_->close();
    const int at = rowList_->find(id);
    if (at < 0)
        return;
    const MapRow row = rowList_->rows()[at];
    rowsView_->setCurrentIndex(rowList_->index(at));
    auto *popup = new QFrame(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFrameShape(QFrame::StyledPanel);
    popup->setAccessibleName(model_->spokenLabel(row));
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(4, 2, 4, 2);
    // Routes have a fixed button on the left and get a name beside the target. The other recipes
    // let both ends be edited.
    RowWidgets made =
        model_->recipe() == LinkRecipe::routeToMonitor ? buttonRow(row, popup) : explicitRow(row, popup);
    // The builders leave the values unset, so the first update is what fills the controls, and it
    // comes before the popup is shown.
    made.update(row);
    layout->addWidget(made.box);
    // These members go together: placeRowEditor and eventFilter recognise the popup and its row
    // through them, so they are set before the popup is placed, shown or sent events.
    rowEditor_ = popup;
    editingRow_ = id;
    editorShows_ = row;
    editorUpdate_ = std::move(made.update);
    popup->installEventFilter(this);
    placeRowEditor();
    popup->show();
    // Focus goes to the first control that Tab could reach. Widgets that pass their focus on are
    // skipped, so the control that really takes the typing is the one chosen.
    for (QWidget *child : popup->findChildren<QWidget *>())
        if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(popup) && !child->focusProxy()) {
            child->setFocus(Qt::PopupFocusReason);
            break;
        }
}

void LinkEditor::placeRowEditor()
{
    // The popup is 8 wider than the row and starts 4 to the left and 2 above, the same as its
    // layout margins. For a row at 20 and 400 wide it starts at 16 and is 408 wide, so apart from
    // its frame its controls lie over the painted ones.
    const QRect rect = rowRect(editingRow_);
    rowEditor_->setFixedWidth(rect.width() + 8);
    rowEditor_->move(rowsView_->viewport()->mapToGlobal(rect.topLeft()) - QPoint(4, 2));
}

// Carries an open editor through a redraw: closes it if its row has gone, and otherwise moves it
// to where the row is now. The controls are written to only if the row's values changed or a name
// did, so unrelated updates leave a half-typed number alone.
void LinkEditor::keepRowEditor(bool renamed)
{
    if (!rowEditor_)
        return;
    const int at = rowList_->find(editingRow_);
    if (at < 0) {
        rowEditor_->close();
        return;
    }
    placeRowEditor();
    const MapRow &row = rowList_->rows()[at];
    if (row == editorShows_ && !renamed)
        return;
    editorShows_ = row;
    editorUpdate_(row);
}

QWidget *LinkEditor::revertButton(const MapRow &row, QWidget *parent)
{
    auto *revert = new QToolButton(parent);
    revert->setIcon(SymbolIcon::icon(QStringLiteral("arrow.uturn.backward")));
    revert->setAutoRaise(true);
    revert->setAccessibleName(model_->revertLabel(row));
    // The id is captured rather than the row, whose numbers may have changed by the time the
    // button is clicked.
    const QUuid id = row.id;
    connect(revert, &QToolButton::clicked, model_, [this, id] { model_->revertRow(id); });
    QSizePolicy keep = revert->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    revert->setSizePolicy(keep);
    return revert;
}

LinkEditor::RowWidgets LinkEditor::buttonRow(const MapRow &row, QWidget *parent)
{
    auto *box = new QWidget(parent);
    const bool stacked = TypeScale::shared().isAccessibilitySize();
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    auto *first = new QHBoxLayout();
    first->setSpacing(8);
    // At normal text sizes both names stand for one layout, which is added to the box once. Only
    // stacked rows get a second line.
    auto *second = stacked ? new QHBoxLayout() : first;
    second->setSpacing(8);
    QLabel *number = plain(QString::number(row.from), Font::vtBody(), SystemColor::secondaryLabel, box);
    number->setFixedWidth(MappingRowDelegate::numberColumnWidth());
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *arrow = new SymbolView(QStringLiteral("arrow.right"), 11, SystemColor::tertiaryLabel, box);
    arrow->setFixedWidth(18);
    const QString spoken = model_->spokenLabel(row);
    const QList<Port> sources = routerSources_;
    SourceMenu *menu = nullptr;
    NumberEntry *entry = nullptr;
    const QUuid id = row.id;
    // Either the menu or the number field is made, and the other pointer stays null. The update
    // below tests the menu to know which one it has.
    if (!sources.isEmpty()) {
        menu = new SourceMenu(sources, box);
        menu->setAccessibleName(spoken);
        menu->setFixedWidth(MappingRowDelegate::menuWidth(true));
        // A pick goes to the model alone. The controls change when the model's signal comes back
        // through refresh and keepRowEditor.
        connect(menu, &QComboBox::activated, model_,
                [this, menu, id](int index) { model_->setRowTo(id, menu->itemData(index).toLongLong()); });
    } else {
        entry = new NumberEntry(1, LinkEditorModel::maximumRouterPort, spoken, box);
        entry->setFieldWidth(int(TypeScale::shared().scaled(56)));
        connect(entry, &NumberEntry::committed, model_,
                [this, id](qint64 value) { model_->setRowTo(id, value); });
    }
    auto *stray = new QWidget(box);
    auto *strayLine = new QHBoxLayout(stray);
    strayLine->setContentsMargins(0, 0, 0, 0);
    strayLine->setSpacing(4);
    strayLine->addWidget(
        new SymbolView(QStringLiteral("exclamationmark.triangle"), 11, VTColor::warning, stray));
    strayLine->addWidget(plain(QStringLiteral("past button %1").arg(model_->buttonCount()),
                               Font::vtFootnote(), VTColor::warning, stray));
    QLabel *name = plain(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, box);
    QWidget *revert = revertButton(row, box);
    // Both kinds of control are placed through this one pointer, so the layout code below does not
    // depend on which was made.
    QWidget *target = menu ? static_cast<QWidget *>(menu) : entry;
    first->addWidget(number);
    if (!stacked) {
        first->addWidget(arrow);
        first->addWidget(target);
        first->addWidget(stray);
        first->addWidget(name);
        first->addStretch();
        first->addWidget(revert);
        outer->addLayout(first);
    } else {
        first->addWidget(stray);
        first->addWidget(name);
        first->addStretch();
        second->addWidget(arrow);
        second->addWidget(target);
        second->addStretch();
        second->addWidget(revert);
        outer->addLayout(first);
        outer->addLayout(second);
    }
    // The lambda holds bare pointers to widgets inside the popup and is stored beyond this call.
    // It may run only while the popup exists, which keepRowEditor checks first.
    auto update = [this, stacked, number, menu, entry, stray, name, revert](const MapRow &current) {
        const bool adjusted = current.to != current.from;
        const bool isStray = current.from > model_->buttonCount();
        QFont font = Font::vtBody();
        font.setWeight(adjusted ? QFont::DemiBold : QFont::Normal);
        number->setFont(font);
        vtForeground(number, adjusted ? SystemColor::label : SystemColor::secondaryLabel);
        if (menu) {
            // The list comes before the value. New sources redraw the menu around its old value,
            // and the next call then sets the current one.
            menu->setSources(routerSources_);
            menu->showValue(current.to);
            menu->setFont(font);
        } else {
            entry->setValue(current.to);
            entry->setEmphasised(adjusted);
        }
        stray->setVisible(isStray);
        const auto sourceName = model_->routerSourceName(current.to);
        // The same rule as in lookOf: a stray row shows its warning instead of a name, and on one
        // line a menu already carries the name.
        name->setVisible(!isStray && (stacked || !menu) &&
                         sourceName.kind != LinkEditorModel::SourceName::Kind::unavailable);
        const bool named = sourceName.kind == LinkEditorModel::SourceName::Kind::named;
        name->setText(named ? sourceName.name : QStringLiteral("not reported"));
        name->setToolTip(named ? sourceName.name : QString());
        QFont nameFont = Font::vtFootnote();
        nameFont.setItalic(!named);
        name->setFont(nameFont);
        vtForeground(name, named ? SystemColor::secondaryLabel : SystemColor::tertiaryLabel);
        // Hidden, the button keeps its place so that the columns of all rows stay aligned.
        revert->setVisible(adjusted);
        revert->setEnabled(adjusted);
        revert->setToolTip(adjusted ? QStringLiteral("Back to 1-to-1") : QString());
    };
    return {box, update};
}

// Builds the controls for a row whose two ends can both be edited. At accessibility sizes the
// source stands on a line of its own above the arrow, the target and the undo button.
LinkEditor::RowWidgets LinkEditor::explicitRow(const MapRow &row, QWidget *parent)
{
    auto *box = new QWidget(parent);
    const bool stacked = TypeScale::shared().isAccessibilitySize();
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    auto *line = new QHBoxLayout();
    line->setSpacing(8);
    const LinkRecipe recipe = model_->recipe();
    // An empty list stands for "use a number field", either because nothing was reported or
    // because the row is stacked.
    const QList<Port> sources = stacked ? QList<Port>{} : switcherSources_;
    // The range depends on the recipe: a tally source may be 0 to 65535, while the input to follow
    // runs from 1 to 200. It matters for the number field only, as the menu offers just the
    // sources it lists.
    const qint64 lowest = recipe == LinkRecipe::tallyFromSwitcher ? 0 : 1;
    const qint64 highest = recipe == LinkRecipe::tallyFromSwitcher ? 65535 : 200;
    const QUuid id = row.id;
    QComboBox *menu = nullptr;
    NumberEntry *from = nullptr;
    if (!sources.isEmpty()) {
        menu = new QComboBox(box);
        menu->setObjectName(QStringLiteral("switcherSourceMenu"));
        menu->setAccessibleName(QStringLiteral("Switcher input"));
        menu->setFixedWidth(MappingRowDelegate::menuWidth(false));
        connect(menu, &QComboBox::activated, model_,
                [this, menu, id](int index) { model_->setRowFrom(id, menu->itemData(index).toLongLong()); });
    } else {
        from = new NumberEntry(lowest, highest, QStringLiteral("Switcher input"), box);
        from->setFieldWidth(int(TypeScale::shared().scaled(56)));
        connect(from, &NumberEntry::committed, model_,
                [this, id](qint64 value) { model_->setRowFrom(id, value); });
    }
    auto *to = new NumberEntry(1, LinkEditorModel::maximumRouterPort, model_->spokenLabel(row), box);
    to->setFieldWidth(int(TypeScale::shared().scaled(56)));
    connect(to, &NumberEntry::committed, model_, [this, id](qint64 value) { model_->setRowTo(id, value); });
    auto *arrow = new SymbolView(QStringLiteral("arrow.right"), 11, SystemColor::tertiaryLabel, box);
    arrow->setFixedWidth(18);
    QWidget *revert = revertButton(row, box);
    QWidget *source = menu ? static_cast<QWidget *>(menu) : from;
    if (stacked) {
        outer->addWidget(source, 0, Qt::AlignLeft);
    } else {
        source->setMinimumWidth(int(TypeScale::shared().scaled(108)));
        line->addWidget(source);
    }
    line->addWidget(arrow);
    line->addWidget(to);
    line->addStretch();
    line->addWidget(revert);
    outer->addLayout(line);
    auto update = [this, menu, from, to, revert](const MapRow &current) {
        const bool adjusted = current.to != current.from;
        if (menu) {
            // In place, so that an update of the row leaves its open list open.
            const QList<Port> &sources = switcherSources_;
            // Built from the member list rather than the copy taken when the row was made, so a
            // rename during editing shows up. A source the switcher does not list is put first, so
            // the menu still has an item for it.
            QList<ComboItems::Item> items;
            bool listed = false;
            for (const Port &port : sources)
                listed = listed || port.index == current.from;
            if (!listed)
                items.append({QStringLiteral("%1 — not a source on this switcher").arg(current.from),
                              qint64(current.from)});
            for (const Port &port : sources)
                items.append({model_->switcherSourceName(port.index), qint64(port.index)});
            ComboItems::set(menu, items);
            const QSignalBlocker quiet(menu);
            // Looked up with the same integer type the items were stored with. The item added
            // above for an unlisted source means there is one to find.
            menu->setCurrentIndex(menu->findData(qint64(current.from)));
            QFont font = Font::vtBody();
            font.setWeight(adjusted ? QFont::DemiBold : QFont::Normal);
            menu->setFont(font);
        } else {
            from->setValue(current.from);
            from->setEmphasised(adjusted);
        }
        to->setValue(current.to);
        to->setEmphasised(adjusted);
        revert->setVisible(adjusted);
        revert->setEnabled(adjusted);
        revert->setToolTip(adjusted ? QStringLiteral("Back to 1-to-1") : QString());
    };
    return {box, update};
}

// One row per rig camera, then one per mapped source whose camera the rig no longer has. Rows are
// keyed by camera and by source, so a keystroke elsewhere or a pick in one menu leaves every
// other menu, and the one in use, open where it is.
void LinkEditor::showTally()
{
    // The prefix keeps the two kinds of number apart: camera 3 is "camera:3", while source 3
    // mapped to a missing camera is "stranded:3", and both may be in the table together.
    QStringList keys;
    for (const CameraEndpoint &camera : model_->rigCameras())
        keys.append(QStringLiteral("camera:%1").arg(camera.number));
    for (const MapRow &row : model_->strandedRows())
        keys.append(QStringLiteral("stranded:%1").arg(row.from));
    tallyTable_->setKeys(keys);
}

// Builds one row of the camera table and returns it with the function that refreshes it. The
// number after the colon is a camera for one kind of key and a switcher source for the other, so
// it must not be used before the prefix is tested.
KeyedRows::Row LinkEditor::tallyRow(const QString &key, QWidget *parent)
{
    const qint64 number = key.section(u':', 1).toLongLong();
    auto *box = new QWidget(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    if (key.startsWith(u"stranded:")) {
        QWidget *warning = warningLine(QString(), box);
        line->addWidget(warning, 1);
        auto *text = warning->findChild<WrapLabel *>();
        auto *remove = new QPushButton(QStringLiteral("Remove"), box);
        remove->setFlat(true);
        remove->setAutoDefault(false);
        connect(remove, &QPushButton::clicked, model_, [this, number] { model_->removeSource(number); });
        line->addWidget(remove);
        // The row is looked up again at each update because its camera can change while its key
        // stays the same. If it is no longer stranded, the text is left as it is.
        return {box, [this, text, number] {
                    for (const MapRow &row : model_->strandedRows())
                        if (row.from == number)
                            text->setText(model_->sourceRowName(row.from) +
                                          QStringLiteral(" → camera %1").arg(row.to));
                }};
    }
    line->setSpacing(8);
    QLabel *name = plain(QString(), Font::vtBody(), SystemColor::label, box);
    name->setMinimumWidth(120);
    line->addWidget(name);
    line->addWidget(plain(QStringLiteral("lit by"), Font::vtFootnote(), SystemColor::secondaryLabel, box));
    auto *menu = new QComboBox(box);
    menu->setMinimumWidth(190);
    menu->setAccessibleName(QStringLiteral("Switcher source that lights camera %1").arg(number));
    connect(menu, &QComboBox::activated, model_, [this, menu, number](int index) {
        // The "not mapped" item carries -1, which becomes an empty source and clears the mapping.
        // Source 0 is a real choice, so the test is for below zero and not for zero.
        const qint64 source = menu->itemData(index).toLongLong();
        model_->setTallySource(number, source < 0 ? std::nullopt : std::optional<qint64>(source));
    });
    line->addWidget(menu);
    line->addStretch();
    return {box, [this, name, menu, number] {
                for (const CameraEndpoint &camera : model_->rigCameras())
                    if (camera.number == number)
                        name->setText(LinkEditorModel::cameraRowName(camera));
                fillTallyMenu(menu, number);
            }};
}

// The menu's choices are kept in place, so an open menu stays open on the operator's item.
void LinkEditor::fillTallyMenu(QComboBox *menu, qint64 camera)
{
    const QList<Port> sources = model_->switcherSources();
    const auto current = TallyMap::source(camera, model_->currentMapping());
    // "not mapped" stays at index 0, and the selection below relies on that when the camera has no
    // source.
    QList<std::pair<QString, qint64>> choices{{QStringLiteral("not mapped"), -1}};
    for (const Port &port : sources)
        choices.append({model_->switcherSourceName(port.index), port.index});
    // Before the switcher has reported anything there are no names to list, so the mapped source
    // gets an item by number. Without it an existing mapping could not be shown.
    if (sources.isEmpty() && current)
        choices.append({QStringLiteral("Switcher source %1").arg(*current), *current});
    QList<ComboItems::Item> items;
    for (const auto &[text, data] : choices)
        items.append({text, data});
    ComboItems::set(menu, items);
    // With a current source that is not among the items, the result is -1 and the menu shows no
    // choice.
    const int at = current ? menu->findData(*current) : 0;
    if (menu->currentIndex() != at)
        menu->setCurrentIndex(at);
}

// A handler that returns true has dealt with the event, and the widget does not see it. Anything
// else goes on to the dialog's own filter.
bool LinkEditor::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == rowsView_ || watched == rowsView_->viewport()) && rowsViewEvent(event))
        return true;
    if (watched == rowEditor_ && rowEditorEvent(event))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool LinkEditor::rowsViewEvent(QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const QModelIndex index = rowsView_->indexAt(mouse->position().toPoint());
        if (!index.isValid() || mouse->button() != Qt::LeftButton)
            return false;
        // A copy, because both calls below can change the list, and openRowEditor takes the id by
        // reference. A reference into the list could be left dangling once the earlier popup's
        // number is entered.
        const MapRow row = rowList_->rows()[index.row()];
        const auto look = index.data(MappingRowListModel::lookRole).value<MappingRowLook>();
        // The gap below the row is taken off so that the hit test uses the row's drawn area, and
        // the undo button is where layout puts it.
        const QRect rect = rowsView_->visualRect(index).adjusted(0, 0, 0, -MappingRowDelegate::gap);
        // The undo button exists only on a row that differs from 1-to-1. On an unadjusted row a
        // click in that spot opens the editor like a click anywhere else.
        if (look.adjusted &&
            MappingRowDelegate::layout(rect, look).revert.contains(mouse->position().toPoint()))
            model_->revertRow(row.id);
        else
            openRowEditor(row.id);
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const QModelIndex current = rowsView_->currentIndex();
    if (!current.isValid())
        return false;
    // Copied for the same reason as the clicked row: removing it or opening the editor can change
    // the list it came from.
    const QUuid id = rowList_->rows()[current.row()].id;
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Delete:
    case Qt::Key_Backspace:
        // Rows that the operator did not add cannot be removed, so the key is passed on unhandled.
        if (!model_->showsExplicitRows())
            return false;
        model_->removeRows({id});
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
        // Return edits the row rather than saving the sheet.
        openRowEditor(id);
        return true;
    default:
        return false;
    }
}

bool LinkEditor::rowEditorEvent(QEvent *event)
{
    // The field being typed in, if there is one and it belongs to the popup. Focus elsewhere in
    // the application counts as no typing.
    auto *typing = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    if (typing && !rowEditor_->isAncestorOf(typing))
        typing = nullptr;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Escape leaves the row as it was and keeps the sheet open.
        if (typing)
            typing->setModified(false);
        // Closing sends a Hide event back through this function, where editingFinished goes out
        // for the field. The modified flag therefore has to be cleared before this line, not after
        // it.
        rowEditor_->close();
        // The keyboard returns to the list, whose current row is still the one just edited, so the
        // arrow keys go on from there.
        rowsView_->setFocus(Qt::PopupFocusReason);
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress && pressesCancel(static_cast<QMouseEvent *>(event))) {
        // The open row takes the press that would only close it, so Cancel acts here: one press
        // closes the sheet, and the row's unfinished number goes with it.
        if (typing)
            typing->setModified(false);
        rowEditor_->close();
        reject();
        return true;
    }
    // Any way of closing the popup ends here, a press outside it included, so a typed number does
    // not need Return to take effect.
    if (event->type() == QEvent::Hide && typing)
        Q_EMIT typing->editingFinished(); // a number still being typed counts as entered
    return false;
}

bool LinkEditor::pressesCancel(const QMouseEvent *mouse) const
{
    // The popup receives presses made outside it, with positions relative to itself. Global
    // coordinates can be compared both with the popup's own geometry and, once mapped back, with
    // the Cancel button.
    const QPoint global = mouse->globalPosition().toPoint();
    return mouse->button() == Qt::LeftButton && !rowEditor_->geometry().contains(global) &&
        cancel_->isVisible() && cancel_->isEnabled() &&
        cancel_->rect().contains(cancel_->mapFromGlobal(global));
}

void LinkEditor::saveAndClose()
{
    // A number still being typed counts as entered.
    if (QWidget *focused = focusWidget())
        if (auto *field = qobject_cast<QLineEdit *>(focused))
            Q_EMIT field->editingFinished();
    // The typed value has to reach the model before this call, which is why the field is made to
    // finish first: a clicked button does not take focus on every platform. If the model does not
    // save, the sheet stays open with its edits.
    if (model_->save())
        accept();
}

#include "moc_LinkEditor.cpp"
