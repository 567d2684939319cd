#include "ui/devices/CaptureCardView.h"

#include "control/RouterController.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/SettingRow.h"
#include "ui/design/VTSegment.h"
#include "ui/devices/CaptureOutputCard.h"
#include "ui/devices/CapturePanel.h"
#include "ui/devices/CaptureRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A card whose content scrolls within it, kept at the top when the column makes the card taller.
QWidget *topCard(const QString &title, const QString &symbol, QWidget *content)
{
    return CapturePanel::card(title, symbol, CardScroll::atTop(content));
}

QLabel *secondary(const QString &text)
{
    return DeviceStyle::label(text, Font::vtBody(), SystemColor::secondaryLabel, nullptr);
}
} // namespace

CaptureCardView::CaptureCardView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("captureCardView"));
    page_ = CapturePanel::page(*this, parent);
    refresh();
    connect(&controller_, &RouterController::changed, this, &CaptureCardView::refresh);
}

CaptureCardView::Shape CaptureCardView::shapeNow() const
{
    const auto &config = controller_.deviceConfig().raw;
    Shape shape;
    for (const auto &lamp : CaptureRules::lamps(config, controller_.isConnected(), false))
        shape.lamps.append(lamp.title);
    shape.inputs = CaptureRules::list(config, QStringLiteral("Available inputs"));
    shape.outputs = CaptureRules::list(config, QStringLiteral("Video outputs"));
    shape.outputCard = !CaptureOutputCard::rows(config).isEmpty();
    return shape;
}

QList<QAbstractButton *> CaptureCardView::inputSegments() const
{
    return segments_ ? segments_->segments() : QList<QAbstractButton *>{};
}

void CaptureCardView::rebuild()
{
    segments_ = nullptr;
    QVBoxLayout *stack = CapturePanel::renew(content_);
    stack->addWidget(CapturePanel::statusCard(tr("Status"), shape_.lamps, lamps_));
    QList<QWidget *> leading;
    if (!shape_.inputs.isEmpty())
        leading.append(topCard(tr("Capture Input"), QStringLiteral("cable.connector"), inputCard()));
    leading.append(topCard(tr("Device"), QStringLiteral("info.circle"), deviceCard()));
    if (shape_.outputCard) {
        stack->addWidget(new PanelColumns(14, leading, {new CaptureOutputCard(controller_)}), 1);
    } else {
        for (QWidget *each : leading)
            stack->addWidget(each, 1);
    }
    page_->addWidget(content_);
}

QWidget *CaptureCardView::inputCard()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    if (shape_.inputs.size() == 1) {
        stack->addWidget(new SettingRow(tr("Video input"), QStringLiteral("cable.connector"), std::nullopt,
                                        secondary(shape_.inputs.first())));
    } else {
        QList<VTSegment::Item> inputs;
        for (const QString &input : shape_.inputs)
            inputs.append({input, input});
        segments_ = new VTSegment(tr("Video input"), inputs, box);
        connect(segments_, &VTSegment::chosen, this, [this](const QString &input) {
            controller_.setDeviceSetting(QStringLiteral("Video input"), input);
        });
        stack->addWidget(segments_, 0, Qt::AlignLeft);
    }
    auto *note = new QLabel(
        tr("Written to Desktop Video, so it holds after you quit and every other capture app sees it too."),
        box);
    vtFootnoteStyle(note);
    stack->addWidget(note);
    return box;
}

QWidget *CaptureCardView::deviceCard()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    model_ = secondary(QString());
    stack->addWidget(new SettingRow(tr("Model"), QStringLiteral("shippingbox"), std::nullopt, model_));
    if (!shape_.outputs.isEmpty()) {
        stack->addWidget(DeviceStyle::divider(box));
        const QString footnote = CaptureRules::outputsFootnote(shape_.outputs);
        stack->addWidget(new SettingRow(tr("Outputs"), QStringLiteral("arrow.up.right"),
                                        footnote.isEmpty() ? std::nullopt : std::optional(footnote),
                                        secondary(shape_.outputs.join(QStringLiteral(", ")))));
    }
    stack->addWidget(DeviceStyle::divider(box));
    stack->addWidget(new SettingRow(tr("Connected to"), QStringLiteral("desktopcomputer"),
                                    tr("Local hardware — not reachable over the network."),
                                    secondary(tr("This computer"))));
    return box;
}

void CaptureCardView::refresh()
{
    const Shape now = shapeNow();
    if (!built_ || now != shape_) {
        shape_ = now;
        built_ = true;
        rebuild();
    }
    const auto &config = controller_.deviceConfig().raw;
    CapturePanel::showLamps(lamps_, CaptureRules::lamps(config, controller_.isConnected(), false));
    if (segments_) {
        segments_->setValue(config.value(QStringLiteral("Video input")));
        segments_->setEnabled(controller_.isConnected());
    }
    DeviceStyle::setText(model_, config.value(QStringLiteral("Model"), controller_.state().model));
}

#include "moc_CaptureCardView.cpp"
