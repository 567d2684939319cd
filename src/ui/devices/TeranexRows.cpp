/*
 * Makes setting rows whose controls follow the controller's Teranex configuration. Each maker
 * builds a control and stores an update that copies the current value into it, and refresh runs
 * the stored updates on every changed signal. Input goes the other way, through setTeranexValue or
 * the picker's callback. An update can outlive its control, so it holds a QPointer and does
 * nothing once the control is gone.
 */
#include "ui/devices/TeranexRows.h"

#include "control/RouterController.h"
#include "ui/design/ComboItems.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/devices/DeviceStyle.h"
#include "ui/devices/TeranexRules.h"
#include "ui/devices/TeranexSlider.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>

namespace {
// The visible text is a bare sign, so the accessible name says which setting the button changes.
// Strong focus lets a click focus it as well as Tab.
QToolButton *stepButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(text);
    button->setAccessibleName(name);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}
} // namespace

TeranexRows::TeranexRows(RouterController &controller, QObject *parent)
    : QObject(parent)
    , controller_(controller)
{
    connect(&controller_, &RouterController::changed, this, &TeranexRows::refresh);
}

QString TeranexRows::value(const QString &block, const QString &key) const
{
    return controller_.teranexConfig().string(block, key);
}

// Runs the update once straight away, so a row made between two changes starts with the current
// value.
void TeranexRows::follow(const std::function<void()> &update)
{
    updates_.append(update);
    update();
}

// An update must not add another one from inside this loop, since appending can move the list's
// storage while it is being walked.
void TeranexRows::refresh()
{
    for (const auto &update : std::as_const(updates_))
        update();
}

QWidget *TeranexRows::readout(const QString &title, const std::function<QString()> &value,
                              const QString &symbol)
{
    QLabel *label = DeviceStyle::valueLabel(nullptr);
    label->setFont(Font::vtBody());
    DeviceStyle::tone(label, SystemColor::secondaryLabel);
    QPointer<QLabel> guard(label);
    // The value function runs as long as the label exists, so whatever it captures has to live at
    // least that long.
    follow([guard, value] {
        if (guard)
            DeviceStyle::setElided(guard, TeranexRules::orDash(value()));
    });
    return new SettingRow(title, symbol, std::nullopt, label);
}

QWidget *TeranexRows::toggle(const QString &title, const QString &block, const QString &key,
                             const QString &symbol, const std::optional<QString> &footnote)
{
    auto *box = new QCheckBox;
    box->setObjectName(QStringLiteral("toggle:") + block + QLatin1Char('/') + key);
    box->setAccessibleName(title);
    QPointer<QCheckBox> guard(box);
    follow([this, guard, block, key] {
        // Flips the box just when it disagrees with the configuration. setChecked doesn't emit
        // clicked, so this doesn't write the value back.
        if (guard && guard->isChecked() != TeranexRules::isTrue(value(block, key)))
            guard->setChecked(!guard->isChecked());
    });
    connect(box, &QCheckBox::clicked, this, [this, block, key](bool on) {
        controller_.setTeranexValue(block, key, on ? QStringLiteral("true") : QStringLiteral("false"));
    });
    return new SettingRow(title, symbol, footnote, box);
}

// The limits are inclusive, and lower must not exceed upper, because std::clamp needs them in
// order.
QWidget *TeranexRows::stepper(const QString &title, const QString &block, const QString &key, qint64 lower,
                              qint64 upper, const QString &symbol)
{
    auto *control = new QWidget;
    control->setObjectName(QStringLiteral("stepper:") + block + QLatin1Char('/') + key);
    control->setAccessibleName(title);
    auto *row = new QHBoxLayout(control);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel *number =
        DeviceStyle::label(QString(), Font::scaled(12, QFont::DemiBold), SystemColor::label, control);
    number->setMinimumWidth(34);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QToolButton *down = stepButton(QStringLiteral("−"), QStringLiteral("Decrease ") + title, control);
    QToolButton *up = stepButton(QStringLiteral("+"), QStringLiteral("Increase ") + title, control);
    row->addWidget(number);
    row->addWidget(down);
    row->addWidget(up);
    QPointer<QWidget> guard(control);
    // Guarding the control covers the number and both buttons, which are its children and are
    // deleted with it.
    follow([this, guard, number, down, up, block, key, lower, upper] {
        if (!guard)
            return;
        const auto current = controller_.teranexConfig().integer(block, key);
        DeviceStyle::setText(number, current ? QString::number(*current) : QStringLiteral("—"));
        DeviceStyle::tone(number, current ? SystemColor::label : SystemColor::tertiaryLabel);
        // Without a readable number both buttons are off and a dash is shown; otherwise each turns
        // off at its own limit.
        down->setEnabled(current && *current > lower);
        up->setEnabled(current && *current < upper);
    });
    // Reads the value again at the press instead of using the number on display, and sends nothing
    // when there is none.
    const auto step = [this, block, key, lower, upper](int by) {
        const auto current = controller_.teranexConfig().integer(block, key);
        if (!current)
            return;
        // Clamping also brings back a value from outside the range: with limits 0 and 10, a step
        // down from 15 gives 14, which becomes 10.
        const qint64 next = std::clamp(*current + by, lower, upper);
        if (next != *current)
            controller_.setTeranexValue(block, key, QString::number(next));
    };
    connect(down, &QToolButton::clicked, this, [step] { step(-1); });
    connect(up, &QToolButton::clicked, this, [step] { step(1); });
    return new SettingRow(title, symbol, std::nullopt, control);
}

// The caller supplies both halves: entries is asked again on every update, and choose receives the
// id of the entry picked. The row itself knows no block or key.
QWidget *TeranexRows::picker(const QString &title, const QString &symbol,
                             const std::function<TeranexRules::Entries()> &entries,
                             const std::function<void(const QString &id)> &choose,
                             const std::optional<QString> &footnote)
{
    auto *box = new QComboBox;
    box->setAccessibleName(title);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QPointer<QComboBox> guard(box);
    follow([guard, entries] {
        if (!guard)
            return;
        const TeranexRules::Entries made = entries();
        // Entries are kept in place, so an open list stays open on the operator's entry.
        QList<ComboItems::Item> items;
        // The two lists must run in parallel, with an id for each shown text, because they are
        // read by the same index.
        for (qsizetype i = 0; i < made.shown.size(); ++i)
            items.append({made.shown[i], made.ids[i]});
        ComboItems::set(guard.data(), items);
        // The box keeps silent while its selection is moved to match the configuration, so an
        // update can't be taken for a choice.
        const QSignalBlocker quiet(guard.data());
        if (guard->currentIndex() != made.selected)
            guard->setCurrentIndex(made.selected);
    });
    // activated comes from the user's choice and not from setCurrentIndex. It also comes when the
    // current entry is picked again, so choose may get the id already in use.
    connect(box, &QComboBox::activated, this, [guard, choose](int index) {
        if (guard && index >= 0)
            choose(guard->itemData(index).toString());
    });
    return new SettingRow(title, symbol, footnote, box);
}

// A picker for one key of the test pattern block; the id chosen is written to the same key that
// its entries are made from.
QWidget *TeranexRows::patternPicker(const QString &title, const QString &key, const QString &symbol,
                                    const std::optional<QString> &footnote)
{
    const QString block = QStringLiteral("TEST PATTERN");
    return picker(
        title, symbol, [this, block, key] { return TeranexRules::patternEntries(value(block, key)); },
        [this, block, key](const QString &id) { controller_.setTeranexValue(block, key, id); }, footnote);
}

// Returns the slider itself, not wrapped in a SettingRow.
TeranexSlider *TeranexRows::slider(const std::function<TeranexConfig::Control()> &control)
{
    auto *made = new TeranexSlider(control(), controller_);
    sliders_.append(made);
    QPointer<TeranexSlider> guard(made);
    // Stored without a first run, unlike follow, since the constructor has just been given the
    // current control.
    updates_.append([guard, control] {
        if (!guard)
            return;
        const TeranexConfig::Control now = control();
        // An unchanged control needs just its value refreshed; a different one is handed over to
        // the existing slider, so the widget stays the same.
        if (now == guard->control())
            guard->refresh();
        else
            guard->setControl(now);
    });
    return made;
}

#include "moc_TeranexRows.cpp"
