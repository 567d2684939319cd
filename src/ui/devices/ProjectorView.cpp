/*
 * Builds the projector page once, in the constructor, and from then on updates it in place. A
 * changed signal from the controller runs refresh, which reads the device's raw settings map and
 * pushes the results into the lamps, buttons, check boxes and lists. Control runs the other way
 * through clicked signals, which hand a command or a setting to the controller. The build methods
 * must have run before the first refresh, because it dereferences the widgets they store. The
 * input and About lists are compared with what was last shown, so their rows are left alone while
 * the list stays the same.
 */
#include "ui/devices/ProjectorView.h"

#include "control/RouterController.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StatusLamp.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTWrapLayout.h"
#include "ui/devices/ProjectorRules.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// On and Standby both send under this key, with "1" and "0", through sendDeviceCommand; the mutes,
// freeze and inputs go through setDeviceSetting instead.
const QString powerKey = QStringLiteral("pjlink.power");

// The box has no text, since the title stands in the SettingRow around it. The accessible name
// gives a screen reader the same words.
QCheckBox *switchControl(const QString &name, QWidget *parent)
{
    auto *box = new QCheckBox(parent);
    box->setAccessibleName(name);
    return box;
}

// Used by refresh to copy the map's state into a box. QCheckBox emits clicked for a user's press
// but not for setChecked, and the handlers that write settings listen to clicked, so a refresh
// doesn't send a setting back to the projector.
void setChecked(QCheckBox *box, bool on)
{
    if (box->isChecked() != on)
        box->setChecked(on);
}

// One input of the projector: the selection mark, its name and its code; the whole row presses.
QPushButton *inputRow(const QString &code, QWidget *parent)
{
    auto *row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("input:") + code);
    row->setFlat(true);
    row->setCheckable(true);
    // showInputs reads this back to tell which input the row stands for.
    row->setProperty("code", code);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(2, 4, 2, 4);
    line->setSpacing(10);
    auto *mark = new SymbolView(QStringLiteral("circle"), 13, SystemColor::tertiaryLabel, row);
    mark->setObjectName(QStringLiteral("mark"));
    // The name starts empty and is filled in by showInputs on each pass, so an input whose name
    // changes needs no new row.
    auto *name = DeviceStyle::label(QString(), Font::vtBody(), SystemColor::label, row);
    name->setObjectName(QStringLiteral("name"));
    auto *codeText = DeviceStyle::label(code, Font::vtFootnote(), SystemColor::secondaryLabel, row);
    QFont mono = Font::vtFootnote();
    mono.setFamily(DesignFonts::monospacedFamily());
    codeText->setFont(mono);
    line->addWidget(mark);
    line->addWidget(name, 1);
    line->addSpacing(8);
    line->addWidget(codeText);
    // Mouse events pass through the mark and the labels to the button beneath them, which makes
    // the row a single target.
    for (QWidget *child :
         {static_cast<QWidget *>(mark), static_cast<QWidget *>(name), static_cast<QWidget *>(codeText)})
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A push button takes its size hint from its own text and icon, not from a layout placed
    // inside it. Without this minimum the row could end up lower than its contents.
    row->setMinimumHeight(line->sizeHint().height());
    return row;
}
} // namespace

ProjectorView::ProjectorView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , presenter_(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("projectorView"));
    auto *content = new QWidget(this);
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    stack->addWidget(buildStatus());
    auto *powerCard = card(QStringLiteral("Power"), QStringLiteral("power"), buildPower(), false);
    // Picture, Input and About scroll within the height their column gives them, so a short window
    // keeps every card's title in sight; Power shows whole.
    auto *pictureCard = card(QStringLiteral("Picture"), QStringLiteral("photo"), buildPicture(), true);
    auto *inputCard =
        card(QStringLiteral("Input"), QStringLiteral("rectangle.on.rectangle"), buildInputs(), true);
    auto *aboutCard = card(QStringLiteral("About"), QStringLiteral("info.circle"), buildAbout(), true);
    // Maximum caps Power at the height it asks for, so the rest of its column goes to Picture.
    powerCard->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The stretch of 1 gives the two columns the height that Status leaves over.
    stack->addWidget(new PanelColumns(14, {powerCard, pictureCard}, {inputCard, aboutCard}, content), 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PanelPage(EnvScope::controlBarClearance(parent ? parent : this), content, this));
    // Fills the page from the map as it stands now, so it doesn't wait for the first change to
    // show real values.
    refresh();
    connect(&controller_, &RouterController::changed, this, &ProjectorView::refresh);
}

// The object name is built from the title in lower case: "Power" becomes "powerCard". Changing a
// title therefore renames the card's object as well, and a translated title would do the same.
QWidget *ProjectorView::card(const QString &title, const QString &symbol, QWidget *content, bool scrolls)
{
    QWidget *body = scrolls ? new CardScroll(content) : content;
    auto *made = new RouterCard(new CardLabel(title, symbol), body, 12);
    made->setObjectName(title.toLower() + QStringLiteral("Card"));
    return made;
}

// The lamps start unlit with placeholder text; refresh gives them their real state before the
// constructor returns.
QWidget *ProjectorView::buildStatus()
{
    auto *lamps = new QWidget;
    auto *wrap = new VTWrapLayout(4, 10, false, lamps);
    powerLamp_ = new StatusLamp(QStringLiteral("POWER"), StatusLamp::Unlit{}, QStringLiteral("—"), lamps);
    pictureLamp_ = new StatusLamp(QStringLiteral("PICTURE"), StatusLamp::Unlit{}, QStringLiteral("—"), lamps);
    freezeLamp_ =
        new StatusLamp(QStringLiteral("FREEZE"), StatusLamp::Unlit{}, QStringLiteral("live"), lamps);
    healthLamp_ = new StatusLamp(QStringLiteral("HEALTH"), StatusLamp::Unlit{}, QStringLiteral("—"), lamps);
    for (StatusLamp *lamp : {powerLamp_, pictureLamp_, freezeLamp_, healthLamp_}) {
        // The accessible name used here is also the string that lamp() compares a title with.
        lamp->setObjectName(QStringLiteral("lamp") + lamp->accessibleName());
        wrap->addWidget(lamp);
    }
    return card(QStringLiteral("Status"), QStringLiteral("light.beacon.max"), lamps, false);
}

// Neither button changes its own state when pressed. Which of them is enabled, and whether the
// note shows, follows from the power state in refresh.
QWidget *ProjectorView::buildPower()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    on_ = new QPushButton(SymbolIcon::icon(QStringLiteral("power")), tr("On"), box);
    on_->setObjectName(QStringLiteral("powerOn"));
    vtGlassButtonStyle(on_, true);
    standby_ = new QPushButton(SymbolIcon::icon(QStringLiteral("moon")), tr("Standby"), box);
    standby_->setObjectName(QStringLiteral("powerStandby"));
    vtGlassButtonStyle(standby_, false);
    buttons->addWidget(on_);
    buttons->addWidget(standby_);
    buttons->addStretch(1);
    stack->addLayout(buttons);
    note_ = DeviceStyle::label(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, box);
    note_->setObjectName(QStringLiteral("transitionNote"));
    note_->setWordWrap(true);
    stack->addWidget(note_);
    // Power on is sent at once, while Standby asks first through confirmStandby.
    connect(on_, &QPushButton::clicked, this,
            [this] { controller_.sendDeviceCommand(powerKey, QStringLiteral("1")); });
    connect(standby_, &QPushButton::clicked, this, &ProjectorView::confirmStandby);
    return box;
}

void ProjectorView::confirmStandby()
{
    // The function given to the presenter builds the box as a child of the window it is handed.
    // The projector's name is read at that moment, so the question carries the current one.
    presenter_->present(QStringLiteral("standby"), [this](QWidget *window) {
        auto *box = new QMessageBox(window);
        box->setObjectName(QStringLiteral("standbyConfirmation"));
        box->setIcon(QMessageBox::Question);
        box->setText(ProjectorRules::standbyTitle(controller_.connection().name));
        // The title contains the projector's name, and a message box otherwise guesses whether its
        // text is rich text. As plain text, a name such as "<b>Hall</b>" appears as typed.
        box->setTextFormat(Qt::PlainText);
        box->setInformativeText(tr("It cools down first, and can't be turned back on until it has."));
        QPushButton *confirm = box->addButton(tr("Standby"), QMessageBox::DestructiveRole);
        QPushButton *cancel = box->addButton(QMessageBox::Cancel);
        // With Cancel as the default, pressing Return as soon as the box opens leaves the
        // projector on.
        box->setDefaultButton(cancel);
        // This button is the one place that sends standby. Cancel has no handler, so leaving
        // through it sends nothing.
        connect(confirm, &QPushButton::clicked, this,
                [this] { controller_.sendDeviceCommand(powerKey, QStringLiteral("0")); });
        return box;
    });
}

// All three switches sit inside picture_, so refresh can enable or disable them with one call on
// it.
QWidget *ProjectorView::buildPicture()
{
    picture_ = new QWidget;
    auto *stack = new QVBoxLayout(picture_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    videoMute_ = switchControl(tr("Video mute"), picture_);
    audioMute_ = switchControl(tr("Audio mute"), picture_);
    freeze_ = switchControl(tr("Freeze"), picture_);
    stack->addWidget(new SettingRow(tr("Video mute"), QStringLiteral("eye.slash"), std::nullopt, videoMute_));
    stack->addWidget(DeviceStyle::divider(picture_));
    stack->addWidget(
        new SettingRow(tr("Audio mute"), QStringLiteral("speaker.slash"), std::nullopt, audioMute_));
    // Freeze is wrapped together with the divider above it. Hiding the wrapper for a projector
    // that doesn't show freeze takes the line away too, instead of leaving it loose under Audio
    // mute.
    freezeRow_ = new QWidget(picture_);
    auto *freezeLines = new QVBoxLayout(freezeRow_);
    freezeLines->setContentsMargins(0, 0, 0, 0);
    freezeLines->setSpacing(2);
    freezeLines->addWidget(DeviceStyle::divider(freezeRow_));
    freezeLines->addWidget(new SettingRow(tr("Freeze"), QStringLiteral("snowflake"), std::nullopt, freeze_));
    stack->addWidget(freezeRow_);
    stack->addStretch(1);
    // Makes a click handler for one setting. The key and both values are captured by copy because
    // the handler runs long after this method has returned.
    const auto write = [this](const QString &key, const QString &on, const QString &off) {
        return [this, key, on, off](bool checked) { controller_.setDeviceSetting(key, checked ? on : off); };
    };
    // Both mutes write to the same key and differ in the first digit of the value; the second
    // digit is 1 for on and 0 for off. Checking Audio mute sends "21" and clearing it sends "20",
    // while Video mute uses "11" and "10".
    connect(videoMute_, &QCheckBox::clicked, this, write(QStringLiteral("pjlink.avmute"), "11", "10"));
    connect(audioMute_, &QCheckBox::clicked, this, write(QStringLiteral("pjlink.avmute"), "21", "20"));
    connect(freeze_, &QCheckBox::clicked, this, write(QStringLiteral("pjlink.freeze"), "1", "0"));
    return picture_;
}

// Makes the empty frame of the list. The rows come later from showInputs, and go into a layout of
// their own so that the notice and the closing stretch keep their places.
QWidget *ProjectorView::buildInputs()
{
    input_ = new QWidget;
    auto *stack = new QVBoxLayout(input_);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    noInputs_ = DeviceStyle::label(tr("The projector has not listed its inputs."), Font::vtSupport(),
                                   SystemColor::secondaryLabel, input_);
    noInputs_->setWordWrap(true);
    inputList_ = new QWidget(input_);
    inputRowsLayout_ = new QVBoxLayout(inputList_);
    inputRowsLayout_->setContentsMargins(0, 0, 0, 0);
    inputRowsLayout_->setSpacing(4);
    stack->addWidget(noInputs_);
    stack->addWidget(inputList_);
    stack->addStretch(1);
    return input_;
}

// The stretch belongs to the outer widget and not to aboutLayout_. showAbout can then empty
// aboutLayout_ completely without losing the stretch that holds the rows at the top.
QWidget *ProjectorView::buildAbout()
{
    aboutList_ = new QWidget;
    aboutLayout_ = new QVBoxLayout(aboutList_);
    aboutLayout_->setContentsMargins(0, 0, 0, 0);
    aboutLayout_->setSpacing(2);
    auto *outer = new QWidget;
    auto *stack = new QVBoxLayout(outer);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(aboutList_);
    stack->addStretch(1);
    return outer;
}

void ProjectorView::refresh()
{
    using namespace ProjectorRules;
    const Config &config = controller_.deviceConfig().raw;
    // The power state decides most of what follows: two lamps, both buttons, the note, and whether
    // the Picture and Input cards respond.
    const auto state = power(config);
    DeviceStyle::showLamp(powerLamp_, powerLamp(state));
    DeviceStyle::showLamp(pictureLamp_, pictureLamp(state, mute(config)));
    freezeLamp_->setVisible(showsFreeze(config));
    DeviceStyle::showLamp(freezeLamp_, ProjectorRules::freezeLamp(config));
    DeviceStyle::showLamp(healthLamp_, ProjectorRules::healthLamp(config));
    if (const QString help = healthHelp(config); healthLamp_->toolTip() != help)
        healthLamp_->setToolTip(help);
    const PowerButtons buttons = powerButtons(state);
    on_->setEnabled(buttons.on);
    standby_->setEnabled(buttons.standby);
    // The qualifier is needed: inside the class, the plain name would find the accessor
    // transitionNote(), which takes no argument, before the rule.
    const auto note = ProjectorRules::transitionNote(state);
    note_->setVisible(note.has_value());
    DeviceStyle::setText(note_, note.value_or(QString()));
    // Disabling the containers doesn't stop the updates below, so the switches go on showing what
    // the map holds while they can't be pressed.
    picture_->setEnabled(controlsEnabled(state));
    input_->setEnabled(controlsEnabled(state));
    const PJLinkConfig::Mute muted = mute(config);
    setChecked(videoMute_, muted.video);
    setChecked(audioMute_, muted.audio);
    freezeRow_->setVisible(showsFreeze(config));
    // A map without this key gives no value, which is not equal to "1", so the box is cleared.
    setChecked(freeze_, value(config, QStringLiteral("pjlink.freeze")) == QStringLiteral("1"));
    showInputs();
    showAbout();
}

// Runs from refresh and also after a press on a row. The first part makes rows when the list of
// codes differs, and the second part brings names and marks up to date on every call.
void ProjectorView::showInputs()
{
    const ProjectorRules::Config &config = controller_.deviceConfig().raw;
    const QStringList codes = ProjectorRules::inputs(config);
    // Order counts in this comparison: a list that goes from 31, 32 to 32, 31 is built again,
    // which keeps the rows in the projector's order.
    if (codes != shownInputs_) {
        // Counts rebuilds of either list, since showAbout raises the same number; rowBuilds()
        // reports it.
        ++rowBuilds_;
        qDeleteAll(inputRows_);
        inputRows_.clear();
        for (const QString &code : codes) {
            QPushButton *row = inputRow(code, inputList_);
            connect(row, &QPushButton::clicked, this, [this, code] {
                controller_.setDeviceSetting(QStringLiteral("pjlink.input"), code);
                // A press toggles the button's check; the mark shows what the map holds, which a
                // press on the selected input leaves as it was.
                showInputs();
            });
            inputRowsLayout_->addWidget(row);
            inputRows_.append(row);
        }
        shownInputs_ = codes;
    }
    noInputs_->setVisible(codes.isEmpty());
    // Without a chosen input in the map this is empty, and a row with a non-empty code isn't
    // marked.
    const QString current = ProjectorRules::value(config, QStringLiteral("pjlink.input")).value_or(QString());
    for (QPushButton *row : inputRows_) {
        const QString code = row->property("code").toString();
        const bool selected = code == current;
        const QString name = ProjectorRules::inputName(config, code);
        DeviceStyle::setText(row->findChild<QLabel *>(QStringLiteral("name")), name);
        // A new row has no "shown" property yet, so its first pass sets the mark whatever its
        // check says. Later passes touch just the rows whose check disagrees with the map: when
        // the input moves from 31 to 32, those two change and the others are skipped.
        if (row->isChecked() != selected || row->property("shown").isNull()) {
            auto *mark = row->findChild<SymbolView *>(QStringLiteral("mark"));
            mark->setSymbol(selected ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"));
            mark->setColor(selected ? SystemColor::accent : SystemColor::tertiaryLabel);
            row->setChecked(selected);
            row->setProperty("shown", true);
        }
        // Speaks the name and the code together, as in "Camera, 31", because the labels inside the
        // row are separate widgets.
        const QString spoken = name + QStringLiteral(", ") + code;
        if (row->accessibleName() != spoken)
            row->setAccessibleName(spoken);
    }
}

void ProjectorView::showAbout()
{
    // Titles serve as keys for the kept rows, so they must be distinct: two rows with one title
    // would share a single box.
    const QList<ProjectorRules::Readout> rows = ProjectorRules::aboutRows(controller_.deviceConfig().raw);
    QStringList titles;
    for (const auto &row : rows)
        titles.append(row.title);
    if (titles != aboutTitles_) {
        // Rows that come and go (faults, lamps) are kept and placed again, not made again.
        ++rowBuilds_;
        // Deleting a layout item doesn't delete its widget. The boxes stay children of aboutList_
        // and are still reachable through aboutRows_.
        while (QLayoutItem *item = aboutLayout_->takeAt(0))
            delete item;
        // A box that is out of the layout but still visible would stay painted at its old place,
        // so those without a current title are hidden.
        for (auto it = aboutRows_.cbegin(); it != aboutRows_.cend(); ++it) {
            if (!titles.contains(it.key()))
                it->box->hide();
        }
        aboutValues_.clear();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            // Indexing the hash adds an empty entry for a title seen for the first time, and its
            // null box is the sign that the widgets have to be made.
            AboutRow &row = aboutRows_[rows[i].title];
            if (!row.box) {
                row.box = new QWidget(aboutList_);
                auto *lines = new QVBoxLayout(row.box);
                lines->setContentsMargins(0, 0, 0, 0);
                lines->setSpacing(2);
                row.divider = DeviceStyle::divider(row.box);
                row.value = DeviceStyle::valueLabel(nullptr);
                row.value->setFont(Font::vtBody());
                DeviceStyle::tone(row.value, SystemColor::secondaryLabel);
                lines->addWidget(row.divider);
                lines->addWidget(
                    new SettingRow(rows[i].title, rows[i].symbol, std::nullopt, row.value, row.box));
            }
            // The first row has no divider above it, and a kept row can move into or out of first
            // place. isVisibleTo asks about the divider relative to its box, so the answer holds
            // even while the page itself isn't on screen.
            if (row.divider->isVisibleTo(row.box) != (i > 0))
                row.divider->setVisible(i > 0);
            aboutLayout_->addWidget(row.box);
            // Brings back a box that was hidden while its title was missing from the list.
            if (row.box->isHidden())
                row.box->show();
            aboutValues_.append(row.value);
        }
        aboutTitles_ = titles;
    }
    // Values are set on every call, including when no row was placed. The index is valid for both
    // lists because aboutValues_ was filled in the order of the titles just compared.
    for (qsizetype i = 0; i < rows.size(); ++i)
        DeviceStyle::setElided(aboutValues_[i], rows[i].value);
}

// Gives null for a title that no lamp carries, so callers need to check the result.
StatusLamp *ProjectorView::lamp(const QString &title) const
{
    for (StatusLamp *lamp : {powerLamp_, pictureLamp_, freezeLamp_, healthLamp_}) {
        if (lamp->accessibleName() == title)
            return lamp;
    }
    return nullptr;
}

// Pairs the two lists by index, which works because showAbout fills them together. The value comes
// from the label's accessible name and not from its visible text.
QList<QPair<QString, QString>> ProjectorView::aboutRows() const
{
    QList<QPair<QString, QString>> shown;
    for (qsizetype i = 0; i < aboutTitles_.size(); ++i)
        shown.append({aboutTitles_[i], aboutValues_[i]->accessibleName()});
    return shown;
}

#include "moc_ProjectorView.cpp"
