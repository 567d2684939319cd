/*
 * Turns the output settings in the device's raw map into labelled combo boxes and sends the user's
 * choices back to the controller. rows() depends on the map alone, which lets CaptureCardView ask
 * whether there is anything to show. refresh() stores its result in shown_ and then passes the
 * keys to KeyedRows, for which row() builds a line and an updater. The updater looks its key up in
 * shown_ anew on each run, so it follows later changes to the options.
 */
#include "ui/devices/CaptureOutputCard.h"

#include "control/RouterController.h"
#include "drivers/devices/VTCaptureDevice.h"
#include "ui/design/CardScroll.h"
#include "ui/design/ComboItems.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SettingRow.h"
#include "ui/devices/DeviceStyle.h"

#include <QComboBox>
#include <QVBoxLayout>

CaptureOutputCard::CaptureOutputCard(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("captureOutputCard"));
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    list_ = new KeyedRows(
        2, true, [this](const QString &key, QWidget *parent) { return row(key, parent); }, content);
    column->addWidget(list_);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new RouterCard(new CardLabel(tr("Video Output"), QStringLiteral("arrow.up.right.video")),
                       CardScroll::atTop(content), 12));
    refresh();
    connect(&controller_, &RouterController::changed, this, &CaptureOutputCard::refresh);
}

// Gives a row to each setting the map contains, the video standard first and the rest in the order
// of the fixed list. A key counts as present even when its value is empty.
QList<CaptureOutputCard::Row> CaptureOutputCard::rows(const QMap<QString, QString> &config)
{
    QList<Row> made;
    const QStringList standards =
        config.value(QStringLiteral("Available standards")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The standard's options come from the driver, so it needs both its own key and a non-empty
    // "Available standards"; a picker without choices is never made.
    if (config.contains(VTOutputVideoStandard) && !standards.isEmpty())
        made.append({VTOutputVideoStandard, QStringLiteral("tv"), standards,
                     QStringLiteral("What the outputs run at when no application is driving them.")});
    // The option strings double as setting values: row() sends the chosen text as it stands and
    // finds the current choice by exact comparison with the map. Rewording or translating one
    // would break both.
    const QList<Row> fixed{
        {VTOutputIdle,
         QStringLiteral("stop.circle"),
         {QStringLiteral("Black"), QStringLiteral("Last frame")},
         QStringLiteral("Black is the safe choice on air; a held frame can be mistaken for live video.")},
        {VTOutputPaused,
         QStringLiteral("playpause"),
         {QStringLiteral("Single field"), QStringLiteral("Full frame")},
         QStringLiteral("A single field sits still on a paused interlaced shot; a full frame shows both and "
                        "can shimmer.")},
        {VTOutputColorSpace,
         QStringLiteral("paintpalette"),
         {QStringLiteral("YCbCr 4:2:2"), QStringLiteral("RGB 4:4:4")},
         std::nullopt},
        {VTOutput3GLevel,
         QStringLiteral("waveform"),
         {QStringLiteral("Level A"), QStringLiteral("Level B")},
         QStringLiteral("Level B is what most equipment expects.")},
        {VTOutput1080pFormat,
         QStringLiteral("rectangle.on.rectangle"),
         {QStringLiteral("Progressive"), QStringLiteral("PsF")},
         std::nullopt},
    };
    for (const Row &row : fixed) {
        if (config.contains(row.key))
            made.append(row);
    }
    return made;
}

// A picker per setting the driver publishes, kept while it publishes it: new standards or inputs
// leave the other pickers, an open list and the keyboard where they are.
void CaptureOutputCard::refresh()
{
    // shown_ has to be replaced before setKeys(), because row() dereferences its lookup there
    // without a check and counts on each key being present.
    shown_ = CaptureOutputCard::rows(controller_.deviceConfig().raw);
    QStringList keys;
    for (const Row &row : std::as_const(shown_))
        keys.append(row.key);
    list_->setKeys(keys);
}

KeyedRows::Row CaptureOutputCard::row(const QString &key, QWidget *parent)
{
    auto *picker = new QComboBox;
    picker->setAccessibleName(key);
    // activated fires for a choice by the user and not for setCurrentIndex(), so an update from
    // the driver is not written back to it.
    connect(picker, &QComboBox::activated, this, [this, picker, key](int index) {
        if (index >= 0)
            controller_.setDeviceSetting(key, picker->itemText(index));
    });
    const auto shown =
        std::find_if(shown_.cbegin(), shown_.cend(), [&](const Row &each) { return each.key == key; });
    auto *line = new SettingRow(key, shown->symbol, shown->footnote, picker, parent);
    return {line, [this, picker, key] {
                const auto now = std::find_if(shown_.cbegin(), shown_.cend(),
                                              [&](const Row &each) { return each.key == key; });
                // A setting that has gone from shown_ leaves the picker as it was.
                if (now == shown_.cend())
                    return;
                QList<ComboItems::Item> items;
                for (const QString &option : now->options)
                    items.append({option, option});
                ComboItems::set(picker, items);
                // A value missing from the options gives -1, which leaves the picker with no
                // selection. With "Black" and "Last frame", the value "Last frame" gives 1.
                const int index = int(now->options.indexOf(controller_.deviceConfig().raw.value(key)));
                if (picker->currentIndex() != index)
                    picker->setCurrentIndex(index);
                // While disconnected, the last known value stays readable but can't be changed.
                picker->setEnabled(controller_.isConnected());
            }};
}

// Finds each combo box by type, since row() hands KeyedRows the line and not the picker inside it.
QList<QComboBox *> CaptureOutputCard::pickers() const
{
    QList<QComboBox *> all;
    for (QWidget *line : list_->rows())
        all.append(line->findChild<QComboBox *>());
    return all;
}

#include "moc_CaptureOutputCard.cpp"
