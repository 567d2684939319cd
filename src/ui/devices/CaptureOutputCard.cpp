#include "ui/devices/CaptureOutputCard.h"

#include "control/RouterController.h"
#include "drivers/devices/VTCaptureDevice.h"
#include "ui/design/CardScroll.h"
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
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new RouterCard(new CardLabel(tr("Video Output"), QStringLiteral("arrow.up.right.video")),
                       CardScroll::atTop(content), 12));
    refresh();
    connect(&controller_, &RouterController::changed, this, &CaptureOutputCard::refresh);
}

QList<CaptureOutputCard::Row> CaptureOutputCard::rows(const QMap<QString, QString> &config)
{
    QList<Row> made;
    const QStringList standards =
        config.value(QStringLiteral("Available standards")).split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (config.contains(VTOutputVideoStandard) && !standards.isEmpty())
        made.append({VTOutputVideoStandard, QStringLiteral("tv"), standards,
                     QStringLiteral("What the outputs run at when no application is driving them.")});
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

void CaptureOutputCard::refresh()
{
    const QMap<QString, QString> &config = controller_.deviceConfig().raw;
    const QList<Row> rows = CaptureOutputCard::rows(config);
    if (rows != shown_) {
        while (QLayoutItem *item = list_->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        pickers_.clear();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (i > 0)
                list_->addWidget(DeviceStyle::divider(nullptr));
            auto *picker = new QComboBox;
            picker->setAccessibleName(rows[i].key);
            picker->addItems(rows[i].options);
            const QString key = rows[i].key;
            connect(picker, &QComboBox::activated, this, [this, picker, key](int index) {
                if (index >= 0)
                    controller_.setDeviceSetting(key, picker->itemText(index));
            });
            list_->addWidget(new SettingRow(key, rows[i].symbol, rows[i].footnote, picker));
            pickers_.append(picker);
        }
        shown_ = rows;
    }
    for (qsizetype i = 0; i < pickers_.size(); ++i) {
        const int index = int(rows[i].options.indexOf(config.value(rows[i].key)));
        if (pickers_[i]->currentIndex() != index)
            pickers_[i]->setCurrentIndex(index);
        pickers_[i]->setEnabled(controller_.isConnected());
    }
}

#include "moc_CaptureOutputCard.cpp"
