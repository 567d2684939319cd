#include "ui/editor/EditorSections.h"

#include "control/RouterController.h"
#include "core/TextRules.h"
#include "registry/ConnectionStore.h"
#include "ui/design/ComboItems.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTForeground.h"
#include "ui/design/VTSegment.h"
#include "ui/editor/AccentSwatches.h"
#include "ui/editor/EditorWidgets.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditorModel.h"
#include "ui/editor/StepperRow.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using EditorRules::Section;
using EditorSections::Built;
using EditorWidgets::setText;

namespace {

// The tile type: a simulator shows the type it imitates.
QColor recordColour(const RouterConnection &draft)
{
    if (draft.accentHue)
        return AccentSwatches::hueColor(*draft.accentHue);
    return AccentSwatches::tintColor(RouterVendors::tint(
        draft.vendor == RouterVendor::simulator ? draft.simulates.value_or(RouterVendor::simulator)
                                                : draft.vendor));
}

QString modelLine(RouterEditorModel &model)
{
    if (model.opening().isNew)
        return {};
    RouterController *controller = model.store().existingController(model.draft().id);
    return controller ? controller->state().model : QString();
}

// One line of the hardware row, in footnote type and the given colour, never wrapped.
QLabel *hardwarePart(const QString &name, SystemColor colour, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Font::vtFootnote());
    vtForeground(label, [colour](const DesignEnv &env) { return env.color(colour); });
    return label;
}

// The model the device reported and the address it is reached at, or a word on why there are
// neither.
struct HardwareLine {
    QWidget *row;
    QLabel *model;
    QLabel *dot;
    QLabel *address;
    QLabel *none;
};

HardwareLine hardwareLine(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    HardwareLine line{row, hardwarePart(QStringLiteral("hardwareModel"), SystemColor::secondaryLabel, row),
                      hardwarePart(QStringLiteral("hardwareDot"), SystemColor::tertiaryLabel, row),
                      hardwarePart(QStringLiteral("hardwareAddress"), SystemColor::secondaryLabel, row),
                      hardwarePart(QStringLiteral("hardwareNone"), SystemColor::tertiaryLabel, row)};
    line.dot->setText(QStringLiteral("·"));
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(Font::vtFootnote().pixelSize());
    line.address->setFont(fixed);
    // The address, in its own font, takes the place of the word with the first character typed:
    // the line is as tall as either, so the fields below it do not move as the operator types.
    row->setMinimumHeight(std::max(QFontMetrics(Font::vtFootnote()).height(), QFontMetrics(fixed).height()));
    for (QLabel *part : {line.model, line.dot, line.address, line.none})
        layout->addWidget(part);
    layout->addStretch(1);
    return line;
}

void showHardware(const HardwareLine &line, const QString &model, const QString &address, bool isNew)
{
    setText(line.model, model);
    setText(line.address, address);
    line.model->setVisible(!model.isEmpty());
    line.address->setVisible(!address.isEmpty());
    line.dot->setVisible(!model.isEmpty() && !address.isEmpty());
    const bool none = model.isEmpty() && address.isEmpty();
    line.none->setVisible(none);
    setText(line.none, isNew ? QStringLiteral("Not checked yet") : QStringLiteral("Never connected"));
}

Built identity(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection({}, parent);
    auto *row = new QWidget(section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(12);
    auto *tile = new QLabel(row);
    tile->setFixedSize(38, 38);
    tile->setAlignment(Qt::AlignCenter);
    layout->addWidget(tile);
    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *name = new QLineEdit(row);
    name->setObjectName(QLatin1String(EditorSections::nameField));
    name->setPlaceholderText(QStringLiteral("Device name"));
    name->setAccessibleName(QStringLiteral("Device name"));
    name->setFrame(false);
    name->setFont(Font::vtTitle());
    const HardwareLine hardware = hardwareLine(row);
    QLabel *origin = hardwarePart(QStringLiteral("nameOrigin"), SystemColor::tertiaryLabel, row);
    origin->setWordWrap(true);
    column->addWidget(name);
    column->addWidget(hardware.row);
    column->addWidget(origin);
    layout->addLayout(column, 1);
    section->addRow(row);
    QObject::connect(name, &QLineEdit::textEdited, &model, &RouterEditorModel::setName);
    auto shownTile = std::make_shared<std::pair<QString, QRgb>>();
    auto refresh = [&model, tile, name, hardware, origin, shownTile] {
        const RouterConnection &draft = model.draft();
        const QColor colour = recordColour(draft);
        const QString symbol = RouterVendors::symbol(EditorRules::effectiveType(draft));
        // The tile is drawn again only when its symbol or colour moved, not on every keystroke.
        if (*shownTile != std::make_pair(symbol, colour.rgba())) {
            *shownTile = {symbol, colour.rgba()};
            QColor wash = colour;
            wash.setAlphaF(0.15f);
            tile->setStyleSheet(
                QStringLiteral("background: %1; border-radius: 10px;").arg(wash.name(QColor::HexArgb)));
            tile->setPixmap(SymbolIcon::pixmap(symbol, 19, colour, tile->devicePixelRatioF()));
        }
        setText(name, draft.name);
        // A simulator or a type reached without an address keeps whatever was typed for a real one
        // in the draft, but has no address to show.
        const QString address = EditorRules::takesAddress(draft) ? trimSpacesAndTabs(draft.host) : QString();
        showHardware(hardware, modelLine(model), address, model.opening().isNew);
        origin->setVisible(model.opening().isNew);
        setText(origin,
                EditorRules::nameProvenance(draft.name, model.view().autoName, model.view().probedName));
    };
    return {section, refresh};
}

// The types the picker offers: the hand-addable ones, the current type first when it is not one.
QList<RouterVendor> pickerTypes(RouterVendor shown)
{
    QList<RouterVendor> types = RouterVendors::tiled();
    if (!types.contains(shown))
        types.prepend(shown);
    return types;
}

RouterVendor shownType(const RouterConnection &draft)
{
    const RouterVendor type = EditorRules::effectiveType(draft);
    return type == RouterVendor::panasonicCamera ? RouterVendor::viscaCamera : type;
}

Built deviceType(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Device type"), parent);
    auto *picker = new QComboBox(section);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(12);
    picker->setAccessibleName(QStringLiteral("Type"));
    QLabel *subtitle = EditorWidgets::caption({}, section);
    section->addRow(picker);
    section->addRow(subtitle);
    QObject::connect(picker, &QComboBox::activated, &model, [&model, picker](int index) {
        model.chooseType(RouterVendor(picker->itemData(index).toInt()));
    });
    auto refresh = [&model, picker, subtitle] {
        const RouterVendor shown = shownType(model.draft());
        // The types stay the picker's items while they are offered, so a step through them keeps
        // the list and the keyboard where they are.
        QList<ComboItems::Item> items;
        for (RouterVendor type : pickerTypes(shown))
            items.append(
                {RouterVendors::displayName(type), int(type), SymbolIcon::icon(RouterVendors::symbol(type))});
        ComboItems::set(picker, items);
        const QSignalBlocker blocker(picker);
        picker->setCurrentIndex(picker->findData(int(shown)));
        setText(subtitle, RouterVendors::subtitle(EditorRules::effectiveType(model.draft())));
    };
    return {section, refresh};
}

Built hardware(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Hardware"), parent);
    auto *row = new QWidget(section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picker =
        new VTSegment(QStringLiteral("Hardware"),
                      VTSegment::titled({QStringLiteral("Real device"), QStringLiteral("Simulator")}), row);
    layout->addWidget(picker);
    layout->addStretch(1);
    QLabel *note = EditorWidgets::caption({}, section);
    section->addRow(row);
    section->addRow(note);
    QObject::connect(picker, &VTSegment::picked, &model,
                     [&model](int index) { model.setSimulator(index == 1); });
    auto refresh = [&model, picker, note] {
        picker->setCurrent(EditorRules::isReal(model.draft()) ? 0 : 1);
        setText(note, EditorRules::hardwareNote(model.draft()));
    };
    return {section, refresh};
}

Built cameraModel(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Camera model"), parent);
    auto *picker = new QComboBox(section);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(12);
    picker->setAccessibleName(QStringLiteral("Model"));
    QLabel *note = EditorWidgets::caption({}, section);
    section->addRow(picker);
    section->addRow(note);
    QObject::connect(picker, &QComboBox::activated, &model, [&model, picker](int index) {
        const QString id = picker->itemData(index).toString();
        if (!id.isEmpty())
            model.chooseModel(id);
    });
    auto refresh = [&model, picker, note] {
        const bool needs = model.needsModel();
        const QSignalBlocker blocker(picker);
        // The catalogue is listed again only when the "Choose the model…" row comes or goes.
        const QString choose = QStringLiteral("Choose the model…");
        const bool hasChooseRow = picker->count() > 0 && picker->itemText(0) == choose;
        if (picker->count() == 0 || hasChooseRow != needs) {
            picker->clear();
            if (needs)
                picker->addItem(choose);
            auto *items = qobject_cast<QStandardItemModel *>(picker->model());
            for (PTZModel::Maker maker :
                 {PTZModel::Maker::panasonic, PTZModel::Maker::sony, PTZModel::Maker::ptzOptics,
                  PTZModel::Maker::huddleCam, PTZModel::Maker::other}) {
                picker->addItem(PTZModel::title(maker));
                if (items)
                    items->item(picker->count() - 1)->setEnabled(false);
                for (const PTZModel &entry : PTZModel::rows(maker))
                    picker->addItem(QStringLiteral("   ") + entry.name, entry.id);
            }
        }
        const std::optional<PTZModel> described = model.draft().describedModel();
        picker->setCurrentIndex(needs || !described ? 0 : picker->findData(described->id));
        if (needs) {
            setText(note, EditorRules::modelWarning(model.opening()));
            EditorWidgets::setHue(note, VTColor::warning);
        } else {
            setText(note, described ? described->detail() : QString());
            EditorWidgets::setHue(note, std::nullopt);
        }
        note->setVisible(!note->text().isEmpty());
    };
    return {section, refresh};
}

Built colour(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Colour"), parent);
    auto *swatches = new AccentSwatches(section);
    section->addRow(swatches);
    QObject::connect(swatches, &AccentSwatches::chosen, &model, &RouterEditorModel::setAccentHue);
    auto refresh = [&model, swatches] {
        swatches->setSelection(model.draft().accentHue);
        swatches->setVendorTint(RouterVendors::tint(model.draft().vendor));
    };
    return {section, refresh};
}

Built deckID(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Deck ID"), parent);
    auto *field = new QLineEdit(section);
    field->setAccessibleName(QStringLiteral("Deck ID"));
    field->setMaximumWidth(120);
    QLabel *warning = nullptr;
    QWidget *warningRow = EditorWidgets::symbolCaption(QStringLiteral("exclamationmark.triangle"),
                                                       VTColor::warning, section, &warning);
    EditorWidgets::setHue(warning, VTColor::warning);
    section->addRow(field);
    section->addRow(warningRow);
    // What was typed is shown as read at once: a letter never stays, nor a fourth digit. The cursor
    // stays after the digits it followed.
    QObject::connect(field, &QLineEdit::textEdited, field, [&model, field](const QString &typed) {
        model.setDeckIDText(typed);
        const std::optional<int> id = model.draft().deckID;
        const QString shown = id ? QString::number(*id) : QString();
        if (field->text() == shown)
            return;
        const QStringView before = QStringView(typed).left(field->cursorPosition());
        const auto digits = std::count_if(before.begin(), before.end(), [](QChar c) { return c.isNumber(); });
        field->setText(shown);
        field->setCursorPosition(int(std::min<qsizetype>(digits, shown.size())));
    });
    auto refresh = [&model, field, warning, warningRow, section] {
        const RouterConnection &draft = model.draft();
        const QList<RouterConnection> &saved = model.store().connections();
        field->setPlaceholderText(EditorRules::deckIDPrompt(draft, saved, model.opening().isNew));
        if (!field->hasFocus())
            setText(field, draft.deckID ? QString::number(*draft.deckID) : QString());
        const std::optional<QString> taken = EditorRules::deckIDTakenBy(draft, saved, model.store().groups());
        warningRow->setVisible(taken.has_value());
        setText(warning, taken.value_or(QString()));
        section->setFooter(EditorRules::deckIDFooter(EditorRules::effectiveType(draft)));
    };
    return {section, refresh};
}

std::optional<DeviceGroup> groupOf(RouterEditorModel &model)
{
    for (const DeviceGroup &group : model.store().groups().groups()) {
        if (group.memberIDs.contains(model.draft().id))
            return group;
    }
    return std::nullopt;
}

Built group(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection({}, parent);
    auto *row = new QWidget(section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(QStringLiteral("Group"), row);
    auto *name = new QLabel(row);
    name->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addStretch(1);
    layout->addWidget(name);
    auto *remove = new QPushButton(SymbolIcon::icon(QStringLiteral("folder.badge.minus")), {}, section);
    remove->setAutoDefault(false);
    vtDestructiveButton(remove);
    section->addRow(row);
    section->addRow(remove);
    QObject::connect(remove, &QPushButton::clicked, &model, &RouterEditorModel::removeFromGroup);
    auto refresh = [&model, section, name, remove] {
        const std::optional<DeviceGroup> found = groupOf(model);
        section->setVisible(found.has_value());
        if (!found)
            return;
        const bool small = found->memberIDs.size() < 3;
        setText(name, found->name);
        remove->setText(small ? QStringLiteral("Remove from Group (dissolves it)")
                              : QStringLiteral("Remove from Group"));
        section->setFooter(
            found->memberIDs.size() > 2
                ? QStringLiteral("The device stays saved and returns to the Devices list; its labels, "
                                 "panels and presets are untouched. One undo puts it back.")
                : QStringLiteral("“%1” has two members. Removing this one leaves a group of one, which "
                                 "is not a group — it dissolves, and the other device goes back to "
                                 "the Devices list. One undo restores both.")
                      .arg(found->name));
    };
    return {section, refresh};
}

Built size(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection({}, parent);
    const EditorRules::SizeRange range = EditorRules::sizeRange(model.draft());
    auto *sources = new StepperRow([](int n) { return QStringLiteral("Sources: %1").arg(n); }, range.low,
                                   range.high, 1, section);
    auto *destinations = new StepperRow([](int n) { return QStringLiteral("Destinations: %1").arg(n); },
                                        range.low, range.high, 1, section);
    section->addRow(sources);
    section->addRow(destinations);
    QObject::connect(sources, &StepperRow::stepped, &model, &RouterEditorModel::setSourceCount);
    QObject::connect(destinations, &StepperRow::stepped, &model, &RouterEditorModel::setDestinationCount);
    auto refresh = [&model, section, sources, destinations] {
        const EditorRules::SizeRange range = EditorRules::sizeRange(model.draft());
        section->setHeader(EditorRules::sizeHeader(model.draft()));
        sources->setRange(range.low, range.high);
        destinations->setRange(range.low, range.high);
        sources->setValue(model.draft().simSourceCount);
        destinations->setValue(model.draft().simDestinationCount);
    };
    return {section, refresh};
}

} // namespace

QList<Built> EditorSections::build(Section section, RouterEditorModel &model, QWidget *parent)
{
    switch (section) {
    case Section::identity:
        return {identity(model, parent)};
    case Section::deviceType:
        return {deviceType(model, parent)};
    case Section::hardware:
        return {hardware(model, parent)};
    case Section::cameraModel:
        return {cameraModel(model, parent)};
    case Section::address:
        return {buildAddress(model, parent)};
    case Section::colour:
        return {colour(model, parent)};
    case Section::deckID:
        return {deckID(model, parent)};
    case Section::group:
        return {group(model, parent)};
    case Section::size:
        return {size(model, parent)};
    case Section::network:
        return {buildNetwork(model, parent)};
    case Section::protocol:
        return buildProtocol(model, parent);
    }
    return {};
}
