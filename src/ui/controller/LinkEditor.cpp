#include "ui/controller/LinkEditor.h"

#include "control/RouterController.h"
#include "core/TextRules.h"
#include "links/TallyMap.h"
#include "registry/ConnectionStore.h"
#include "ui/controller/NumberEntry.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/design/WrapLabel.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using MapRow = LinkEditorModel::MapRow;

void colour(QWidget *widget, SystemColor hue)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, SystemColors::current(hue));
    widget->setPalette(palette);
}

WrapLabel *wrapped(const QString &text, const QFont &font, SystemColor hue, QWidget *parent)
{
    auto *label = new WrapLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    colour(label, hue);
    return label;
}

QLabel *plain(const QString &text, const QFont &font, SystemColor hue, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    colour(label, hue);
    return label;
}

QLabel *heading(const QString &text, QWidget *parent)
{
    return plain(text, Font::vtSection(), SystemColor::secondaryLabel, parent);
}

void empty(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        if (QLayout *inner = item->layout())
            empty(inner);
        delete item;
    }
}

QWidget *warningLine(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new SymbolView(QStringLiteral("exclamationmark.triangle"), 11, VTColor::warning, box), 0,
                    Qt::AlignTop);
    line->addWidget(wrapped(text, Font::vtFootnote(), VTColor::warning, box), 1);
    return box;
}

// A menu of router sources that lists them all only when the operator opens or enters it: a
// table of 200 buttons would otherwise fill 200 full menus when the sheet opens.
class SourceMenu : public QComboBox {
public:
    SourceMenu(QList<Port> sources, QWidget *parent)
        : QComboBox(parent)
        , sources_(std::move(sources))
    { }

    void showValue(qint64 value)
    {
        value_ = value;
        const QSignalBlocker quiet(this);
        clear();
        if (!full_) {
            addItem(textOf(value), value);
            return;
        }
        bool listed = false;
        for (const Port &port : sources_)
            listed = listed || port.number() == value;
        if (!listed)
            addItem(QStringLiteral("%1 — not on this router").arg(value), value);
        for (const Port &port : sources_)
            addItem(labelOf(port), port.number());
        setCurrentIndex(findData(value));
    }

    void showPopup() override
    {
        fill();
        QComboBox::showPopup();
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        fill();
        QComboBox::focusInEvent(event);
    }

private:
    static QString labelOf(const Port &port)
    {
        const QString label = trimSpacesAndTabs(port.label);
        return label.isEmpty() ? QStringLiteral("%1 — not reported").arg(port.number()) : port.label;
    }
    QString textOf(qint64 value) const
    {
        for (const Port &port : sources_)
            if (port.number() == value)
                return labelOf(port);
        return QStringLiteral("%1 — not on this router").arg(value);
    }
    void fill()
    {
        if (full_)
            return;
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
    return int(std::clamp(windowHeight - 80, 360.0, 680.0));
}

LinkEditor::LinkEditor(ConnectionStore &store, const RouterConnection &source, const DeviceLink &link,
                       LinkEngine *engine, QWidget *parent)
    : QDialog(parent)
    , model_(new LinkEditorModel(store, source, link, engine, this))
{
    setWindowTitle(QStringLiteral("Link"));
    setWindowModality(Qt::WindowModal);
    resize(sheetWidth, sheetHeight(EnvScope::vtWindowHeight(parent ? parent : this)));
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *form = new QWidget(scroll);
    auto *column = new QVBoxLayout(form);
    column->setSpacing(8);
    scroll->setWidget(form);
    outer->addWidget(scroll, 1);

    // What should happen
    column->addWidget(heading(QStringLiteral("What should happen"), form));
    auto *group = new QButtonGroup(this);
    for (LinkRecipe recipe : LinkRecipes::all()) {
        auto *choice = new QRadioButton(LinkRecipes::title(recipe), form);
        group->addButton(choice, int(recipe));
        recipes_.append(choice);
        column->addWidget(choice);
    }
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
    comingLine->addWidget(caption(QStringLiteral("Coming in"), nullptr), 0, Qt::AlignTop);
    auto *comingColumn = new QWidget(comingIn_);
    comingInLayout_ = new QVBoxLayout(comingColumn);
    comingInLayout_->setContentsMargins(0, 0, 0, 0);
    comingInLayout_->setSpacing(4);
    comingLine->addWidget(comingColumn, 1);
    column->addWidget(comingIn_);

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
    mappingColumn->addWidget(rows_);
    passThrough_ = new QCheckBox(QStringLiteral("Pass through anything not listed"), mapping_);
    passThrough_->setFont(Font::vtFootnote());
    connect(passThrough_, &QCheckBox::toggled, model_, &LinkEditorModel::setPassesThroughUnmapped);
    mappingColumn->addWidget(passThrough_);
    passWarning_ = wrapped(QString(), Font::vtFootnote(), VTColor::warning, mapping_);
    mappingColumn->addWidget(passWarning_);
    column->addWidget(mapping_);
    footer_ = wrapped(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, form);
    column->addWidget(footer_);
    legacy_ = wrapped(QString(), Font::vtFootnote(), VTColor::warning, form);
    column->addWidget(legacy_);
    warning_ = wrapped(QString(), Font::vtFootnote(), VTColor::warning, form);
    warning_->setAccessibleName(QStringLiteral("Warning"));
    column->addWidget(warning_);

    // Name
    column->addSpacing(8);
    column->addWidget(heading(QStringLiteral("Name"), form));
    name_ = new QLineEdit(form);
    name_->setAccessibleName(QStringLiteral("Name"));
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
    model_->load();
    name_->setText(model_->link().name);
    connect(model_, &LinkEditorModel::changed, this, &LinkEditor::refresh);
    refresh();
}

QWidget *LinkEditor::caption(const QString &text, QWidget *content)
{
    QLabel *label = plain(text, Font::vtSupport(), SystemColor::secondaryLabel, nullptr);
    label->setFixedWidth(int(TypeScale::shared().scaled(104, TextStyle::callout)));
    if (!content)
        return label;
    auto *line = new QWidget(devices_);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    label->setParent(line);
    label->setBuddy(content);
    row->addWidget(label, 0, Qt::AlignTop);
    content->setParent(line);
    row->addWidget(content);
    row->addStretch();
    return line;
}

QComboBox *LinkEditor::devicePicker(const QList<RouterConnection> &devices, const QUuid &current, bool rigs,
                                    const QString &accessible, std::function<void(const QUuid &)> set)
{
    auto *picker = new QComboBox();
    picker->setAccessibleName(accessible);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const RouterConnection &device : devices) {
        QString text = device.name;
        if (rigs && device.vendor != RouterVendor::panasonicCamera &&
            device.vendor != RouterVendor::simulator)
            text += QStringLiteral(" — no tally over IP");
        picker->addItem(text, device.id);
    }
    picker->setCurrentIndex(picker->findData(current));
    connect(picker, &QComboBox::activated, this,
            [picker, set = std::move(set)](int index) { set(picker->itemData(index).toUuid()); });
    return picker;
}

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
    warning_->setVisible(warning.has_value());
    warning_->setText(warning.value_or(QString()));
    save_->setEnabled(!warning);
    watchSwitcher();
}

void LinkEditor::watchSwitcher()
{
    RouterController *live =
        model_->recipe() == LinkRecipe::tallyFromSwitcher ? model_->switcherController() : nullptr;
    if (live == watchedSwitcher_)
        return;
    disconnect(switcherConnection_);
    watchedSwitcher_ = live;
    if (!live)
        return;
    // The switcher's tally moves often: it redraws the coming-in line alone, and the whole sheet
    // only when its sources or status change.
    switcherConnection_ =
        connect(live, &RouterController::changed, this,
                [this, live, sources = live->state().sources, up = model_->switcherIsLive()]() mutable {
                    if (live->state().sources != sources || model_->switcherIsLive() != up) {
                        sources = live->state().sources;
                        up = model_->switcherIsLive();
                        refresh();
                        return;
                    }
                    showComingIn();
                });
}

void LinkEditor::showDevices()
{
    const LinkRecipe recipe = model_->recipe();
    QStringList signature{LinkRecipes::rawValue(recipe), model_->triggerDevice().toString(),
                          model_->routeDevice().toString(), model_->rigDevice().toString(),
                          model_->selectDevice().toString()};
    for (const RouterConnection &record : model_->store().connections())
        signature.append(record.id.toString() + record.name + QString::number(int(record.vendor)) +
                         QString::number(record.cameras.size()) + record.host);
    for (const CameraEndpoint &camera : model_->testCameras())
        signature.append(camera.host);
    const QString shown = signature.join(u'|');
    if (output_)
        output_->setValue(model_->routeDestination());
    if (shown == devicesShown_)
        return;
    devicesShown_ = shown;
    empty(devicesLayout_);
    output_ = nullptr;
    const auto none = [this] {
        QLabel *label =
            plain(QStringLiteral("none added yet"), Font::vtSupport(), SystemColor::tertiaryLabel, nullptr);
        return label;
    };
    const auto pick = [&](const QString &title, const QList<RouterConnection> &devices, const QUuid &current,
                          bool rigs, std::function<void(const QUuid &)> set) {
        QWidget *control = devices.isEmpty() ? static_cast<QWidget *>(none())
                                             : devicePicker(devices, current, rigs, title, std::move(set));
        devicesLayout_->addWidget(caption(title, control));
    };
    LinkEditorModel *m = model_;
    switch (recipe) {
    case LinkRecipe::routeToMonitor: {
        pick(QStringLiteral("Controller"), m->controllers(), m->triggerDevice(), false,
             [m](const QUuid &id) { m->setTriggerDevice(id); });
        pick(QStringLiteral("Router"), m->routers(), m->routeDevice(), false,
             [m](const QUuid &id) { m->setRouteDevice(id); });
        auto *box = new QWidget();
        auto *line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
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
        pick(QStringLiteral("Switcher"), m->switchers(), m->triggerDevice(), false,
             [m](const QUuid &id) { m->setTriggerDevice(id); });
        pick(QStringLiteral("PTZ rig"), m->rigs(), m->rigDevice(), true,
             [m](const QUuid &id) { m->setRigDevice(id); });
        if (const auto warning = m->tallyWarning())
            devicesLayout_->addWidget(caption(QStringLiteral("Tally"), warningLine(*warning, nullptr)));
        const QList<CameraEndpoint> test = m->testCameras();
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
            devicesLayout_->addWidget(caption(QStringLiteral("Test"), box));
        }
        if (const auto count = m->cameraCountText())
            devicesLayout_->addWidget(
                caption(QStringLiteral("Cameras"),
                        plain(*count, Font::vtFootnote(), SystemColor::secondaryLabel, nullptr)));
        break;
    }
    case LinkRecipe::followSwitcher:
        pick(QStringLiteral("Switcher"), m->switchers(), m->triggerDevice(), false,
             [m](const QUuid &id) { m->setTriggerDevice(id); });
        pick(QStringLiteral("Controller"), m->controllers(), m->selectDevice(), false,
             [m](const QUuid &id) { m->setSelectDevice(id); });
        break;
    }
}

void LinkEditor::showComingIn()
{
    ++comingInUpdates_;
    const bool shown =
        model_->recipe() == LinkRecipe::tallyFromSwitcher && !model_->switcherSources().isEmpty();
    comingIn_->setVisible(shown);
    if (!shown)
        return;
    empty(comingInLayout_);
    QWidget *column = comingInLayout_->parentWidget();
    const bool live = model_->switcherIsLive();
    const auto tally = model_->inboundTally();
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
                row->addWidget(plain(model_->tallyDestination(source), Font::vtFootnote(),
                                     model_->isMappedSource(source) ? SystemColor::secondaryLabel
                                                                    : SystemColor::tertiaryLabel,
                                     line));
                comingInLayout_->addWidget(line);
            }
        };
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
        const QSignalBlocker quiet(passThrough_);
        passThrough_->setChecked(model_->link().passesThroughUnmapped);
    }
    const auto passWarning = model_->passThroughWarning();
    passWarning_->setVisible(passWarning.has_value());
    passWarning_->setText(passWarning.value_or(QString()));
    footer_->setText(model_->mappingFooterText());
    const auto legacy = model_->legacyIgnoreNote();
    legacy_->setVisible(legacy.has_value());
    legacy_->setText(legacy.value_or(QString()));

    const QString mode = LinkRecipes::rawValue(recipe) + (byCamera ? u'c' : u'r') +
        (model_->routerSources().isEmpty() ? u'n' : u'm') +
        (model_->switcherSources().isEmpty() ? u'n' : u'm') +
        (TypeScale::shared().isAccessibilitySize() ? u'a' : u'-');
    QList<QUuid> order;
    for (const MapRow &row : model_->rows())
        order.append(row.id);
    if (!byCamera && mode == rowMode_ && order == rowOrder_) {
        // Only rows whose values moved are redrawn: one keystroke touches one row.
        for (const MapRow &row : model_->rows()) {
            if (shownRows_.value(row.id) == row)
                continue;
            shownRows_.insert(row.id, row);
            rowWidgets_.value(row.id).update(row);
        }
        return;
    }
    rowMode_ = mode;
    rowOrder_ = order;
    rebuildRows();
}

void LinkEditor::rebuildRows()
{
    ++rowRebuilds_;
    empty(rowsLayout_);
    rowWidgets_.clear();
    shownRows_.clear();
    const LinkRecipe recipe = model_->recipe();
    if (recipe == LinkRecipe::tallyFromSwitcher && !model_->rigCameras().isEmpty()) {
        rowsLayout_->addWidget(tallyTable());
        return;
    }
    for (const MapRow &row : model_->rows()) {
        RowWidgets made = recipe == LinkRecipe::routeToMonitor ? buttonRow(row) : explicitRow(row);
        made.update(row);
        shownRows_.insert(row.id, row);
        rowsLayout_->addWidget(made.box);
        rowWidgets_.insert(row.id, made);
    }
}

QWidget *LinkEditor::revertButton(const MapRow &row, QWidget *parent)
{
    auto *revert = new QToolButton(parent);
    revert->setIcon(SymbolIcon::icon(QStringLiteral("arrow.uturn.backward")));
    revert->setAutoRaise(true);
    revert->setAccessibleName(model_->revertLabel(row));
    const QUuid id = row.id;
    connect(revert, &QToolButton::clicked, model_, [this, id] { model_->revertRow(id); });
    QSizePolicy keep = revert->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    revert->setSizePolicy(keep);
    return revert;
}

LinkEditor::RowWidgets LinkEditor::buttonRow(const MapRow &row)
{
    auto *box = new QWidget(rows_);
    const bool stacked = TypeScale::shared().isAccessibilitySize();
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    auto *first = new QHBoxLayout();
    first->setSpacing(8);
    auto *second = stacked ? new QHBoxLayout() : first;
    second->setSpacing(8);
    QLabel *number = plain(QString::number(row.from), Font::vtBody(), SystemColor::secondaryLabel, box);
    number->setMinimumWidth(26);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *arrow = new SymbolView(QStringLiteral("arrow.right"), 11, SystemColor::tertiaryLabel, box);
    arrow->setFixedWidth(18);
    const QString spoken = model_->spokenLabel(row);
    const QList<Port> sources = model_->routerSources();
    SourceMenu *menu = nullptr;
    NumberEntry *entry = nullptr;
    const QUuid id = row.id;
    if (!sources.isEmpty()) {
        menu = new SourceMenu(sources, box);
        menu->setAccessibleName(spoken);
        menu->setMinimumWidth(180);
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
    auto update = [this, number, menu, entry, stray, name, revert](const MapRow &current) {
        const bool adjusted = current.to != current.from;
        const bool isStray = current.from > model_->buttonCount();
        QFont font = Font::vtBody();
        font.setWeight(adjusted ? QFont::DemiBold : QFont::Normal);
        number->setFont(font);
        colour(number, adjusted ? SystemColor::label : SystemColor::secondaryLabel);
        if (menu) {
            menu->showValue(current.to);
            menu->setFont(font);
        } else {
            entry->setValue(current.to);
            entry->setEmphasised(adjusted);
        }
        stray->setVisible(isStray);
        const auto sourceName = model_->routerSourceName(current.to);
        name->setVisible(!isStray && !menu &&
                         sourceName.kind != LinkEditorModel::SourceName::Kind::unavailable);
        if (sourceName.kind == LinkEditorModel::SourceName::Kind::named) {
            name->setText(sourceName.name);
            name->setToolTip(sourceName.name);
        } else {
            name->setText(QStringLiteral("not reported"));
        }
        // Hidden, the button keeps its place so that the columns of all rows stay aligned.
        revert->setVisible(adjusted);
        revert->setEnabled(adjusted);
        revert->setToolTip(adjusted ? QStringLiteral("Back to 1-to-1") : QString());
    };
    return {box, update};
}

LinkEditor::RowWidgets LinkEditor::explicitRow(const MapRow &row)
{
    auto *box = new QFrame(rows_);
    box->setFocusPolicy(Qt::TabFocus);
    box->setAccessibleName(QStringLiteral("Row for switcher input %1").arg(row.from));
    box->installEventFilter(this);
    box->setProperty("rowID", row.id);
    const bool stacked = TypeScale::shared().isAccessibilitySize();
    auto *outer = new QVBoxLayout(box);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(4);
    auto *line = new QHBoxLayout();
    line->setSpacing(8);
    const LinkRecipe recipe = model_->recipe();
    const QList<Port> sources = stacked ? QList<Port>{} : model_->switcherSources();
    const qint64 lowest = recipe == LinkRecipe::tallyFromSwitcher ? 0 : 1;
    const qint64 highest = recipe == LinkRecipe::tallyFromSwitcher ? 65535 : 200;
    const QUuid id = row.id;
    QComboBox *menu = nullptr;
    NumberEntry *from = nullptr;
    if (!sources.isEmpty()) {
        menu = new QComboBox(box);
        menu->setAccessibleName(QStringLiteral("Switcher input"));
        menu->setMinimumWidth(190);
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
    auto update = [this, menu, from, to, revert, sources](const MapRow &current) {
        const bool adjusted = current.to != current.from;
        if (menu) {
            const QSignalBlocker quiet(menu);
            menu->clear();
            bool listed = false;
            for (const Port &port : sources)
                listed = listed || port.index == current.from;
            if (!listed)
                menu->addItem(QStringLiteral("%1 — not a source on this switcher").arg(current.from),
                              current.from);
            for (const Port &port : sources)
                menu->addItem(model_->switcherSourceName(port.index), qint64(port.index));
            menu->setCurrentIndex(menu->findData(current.from));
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

QWidget *LinkEditor::tallyTable()
{
    auto *table = new QWidget(rows_);
    auto *column = new QVBoxLayout(table);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    const QList<Port> sources = model_->switcherSources();
    const QMap<qint64, qint64> mapping = model_->currentMapping();
    for (const CameraEndpoint &camera : model_->rigCameras()) {
        auto *line = new QHBoxLayout();
        line->setSpacing(8);
        QLabel *name =
            plain(LinkEditorModel::cameraRowName(camera), Font::vtBody(), SystemColor::label, table);
        name->setMinimumWidth(120);
        line->addWidget(name);
        line->addWidget(
            plain(QStringLiteral("lit by"), Font::vtFootnote(), SystemColor::secondaryLabel, table));
        auto *menu = new QComboBox(table);
        menu->setMinimumWidth(190);
        menu->setAccessibleName(QStringLiteral("Switcher source that lights camera %1").arg(camera.number));
        menu->addItem(QStringLiteral("not mapped"), qint64(-1));
        const auto current = TallyMap::source(camera.number, mapping);
        for (const Port &port : sources)
            menu->addItem(model_->switcherSourceName(port.index), qint64(port.index));
        if (sources.isEmpty() && current)
            menu->addItem(QStringLiteral("Switcher source %1").arg(*current), *current);
        menu->setCurrentIndex(current ? menu->findData(*current) : 0);
        const qint64 number = camera.number;
        connect(menu, &QComboBox::activated, model_, [this, menu, number](int index) {
            const qint64 source = menu->itemData(index).toLongLong();
            model_->setTallySource(number, source < 0 ? std::nullopt : std::optional<qint64>(source));
        });
        line->addWidget(menu);
        line->addStretch();
        column->addLayout(line);
    }
    for (const MapRow &row : model_->strandedRows()) {
        auto *line = new QHBoxLayout();
        line->addWidget(
            warningLine(model_->sourceRowName(row.from) + QStringLiteral(" → camera %1").arg(row.to), table),
            1);
        auto *remove = new QPushButton(QStringLiteral("Remove"), table);
        remove->setFlat(true);
        remove->setAutoDefault(false);
        const qint64 from = row.from;
        connect(remove, &QPushButton::clicked, model_, [this, from] { model_->removeSource(from); });
        line->addWidget(remove);
        column->addLayout(line);
    }
    return table;
}

bool LinkEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const QVariant id = watched->property("rowID");
        if (id.isValid() && (key->key() == Qt::Key_Delete || key->key() == Qt::Key_Backspace)) {
            model_->removeRows({id.toUuid()});
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void LinkEditor::saveAndClose()
{
    // A number still being typed counts as entered.
    if (QWidget *focused = focusWidget())
        if (auto *field = qobject_cast<QLineEdit *>(focused))
            Q_EMIT field->editingFinished();
    if (model_->save())
        accept();
}
