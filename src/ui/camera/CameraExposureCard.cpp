/*
 * Builds one line per entry of a static table, pairing a reported value with a down and an up
 * button. The constructor lays the lines out once and ends in show(), which later facts also go
 * through. A click becomes a closure that CameraMotion passes to the head's controller; it leaves
 * the readout alone, which changes when show() gets new facts.
 */
#include "ui/camera/CameraExposureCard.h"

#include "drivers/camera/CameraController.h"
#include "ui/camera/CameraFacts.h"
#include "ui/camera/CameraMotion.h"
#include "ui/camera/CameraStyle.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SymbolIcon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Step = void (CameraController::*)(Adjustment);

// Two member pointers, one to the capability flag and one to the controller's method, let a single
// loop serve iris, gain and shutter without a branch for each.
struct ExposureStep {
    const char *title;
    const char *symbol;
    const char *key;
    bool CameraShadingCapability::*declared;
    Step step;
};

// The titles are only marked for translation here and looked up by tr() in the constructor, so the
// context string has to stay equal to the class name.
const ExposureStep steps[] = {
    {QT_TRANSLATE_NOOP("CameraExposureCard", "Iris"), "camera.aperture", "camera.iris",
     &CameraShadingCapability::canStepIris, &CameraController::adjustIris},
    {QT_TRANSLATE_NOOP("CameraExposureCard", "Gain"), "dial.high", "camera.gain",
     &CameraShadingCapability::canStepGain, &CameraController::adjustGain},
    {QT_TRANSLATE_NOOP("CameraExposureCard", "Shutter"), "camera.shutter.button", "camera.shutter",
     &CameraShadingCapability::canStepShutter, &CameraController::adjustShutter},
};

// The button shows an icon without text, so the name is given both to screen readers and to the
// tooltip.
QToolButton *stepButton(const QString &name, const QString &symbol, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(SymbolIcon::icon(symbol));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setAutoRaise(false);
    return button;
}
} // namespace

CameraExposureCard::CameraExposureCard(CameraMotion &motion, const CameraFacts &facts, QWidget *parent)
    : QWidget(parent)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    for (const ExposureStep &each : steps) {
        const QString title = tr(each.title);
        Row row;
        row.key = QString::fromLatin1(each.key);
        row.declares = each.declared;
        auto *control = new QWidget(this);
        auto *line = new QHBoxLayout(control);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        row.readout = CameraStyle::label(QString(), Font::vtNumeric(), SystemColor::secondaryLabel, control);
        // A shorter text still takes 24 pixels, so the buttons beside it do not shift between
        // short values.
        row.readout->setMinimumWidth(24);
        row.readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row.readout->setAccessibleName(title);
        line->addWidget(row.readout);
        row.down = stepButton(title + tr(" down"), QStringLiteral("minus"), control);
        row.up = stepButton(title + tr(" up"), QStringLiteral("plus"), control);
        line->addWidget(row.down);
        line->addWidget(row.up);
        for (const auto &[button, adjustment] :
             {std::pair{row.up, Adjustment::up}, std::pair{row.down, Adjustment::down}}) {
            // The method pointer and the direction are copied, as the loop variables are gone by
            // the time of a click. The motion object is held by reference and must outlive the
            // connection.
            connect(button, &QToolButton::clicked, this, [&motion, step = each.step, adjustment] {
                motion.send([step, adjustment](CameraController &head) { (head.*step)(adjustment); });
            });
        }
        // The row is appended at the end of the pass, so the list is still empty for the first
        // one: three rows get two dividers.
        if (!rows_.isEmpty()) {
            auto *divider = new QFrame(this);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setForegroundRole(QPalette::Mid);
            stack->addWidget(divider);
        }
        auto *setting = new SettingRow(title, QString::fromLatin1(each.symbol),
                                       tr("Not in this camera's verified command set"), control, this);
        row.footnote = setting->footnoteLabel();
        stack->addWidget(setting);
        rows_.append(row);
    }
    show(facts);
}

void CameraExposureCard::show(const CameraFacts &facts)
{
    // The gate is set when control is unavailable. A declared step under a set gate has no
    // footnote, yet both its buttons are disabled.
    const bool open = !facts.gate;
    for (Row &row : rows_) {
        row.declared = facts.shading.*row.declares;
        row.footnote->setVisible(!row.declared);
        CameraStyle::setText(row.readout, CameraStyle::orDash(facts.value(row.key)));
        row.up->setEnabled(row.declared && open);
        row.down->setEnabled(row.declared && open);
    }
}

#include "moc_CameraExposureCard.cpp"
