/*
 * Shows a slider and a readout for each colour parameter the selected camera declares. A movement
 * writes a draft that remembers which report it was made against, and the release decides whether
 * that draft is sent. The slider shows a draft while the report it was made against still stands,
 * and otherwise the report; the readout shows the report alone. Drafts are keyed by camera and
 * parameter, so one camera's pending values do not appear on another.
 */
#include "ui/camera/CameraColorCard.h"

#include "drivers/camera/CameraController.h"
#include "ui/camera/CameraFacts.h"
#include "ui/camera/CameraMotion.h"
#include "ui/camera/CameraStyle.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/design/VTSliderEdit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// These two run from 0 to 14 with 7 as neutral, the others from 0 to 255 with 127. The slider
// range and the neutral value both ask here, so they stay in step.
bool smallScale(ColorParameter parameter)
{
    return parameter == ColorParameter::colorGain || parameter == ColorParameter::hue;
}

QString rowTitle(ColorParameter parameter)
{
    switch (parameter) {
    case ColorParameter::redGain:
        return CameraColorCard::tr("Red gain");
    case ColorParameter::blueGain:
        return CameraColorCard::tr("Blue gain");
    case ColorParameter::colorGain:
        return CameraColorCard::tr("Saturation");
    case ColorParameter::hue:
        return CameraColorCard::tr("Hue");
    case ColorParameter::brightness:
        return CameraColorCard::tr("Brightness");
    case ColorParameter::contrast:
        return CameraColorCard::tr("Contrast");
    case ColorParameter::sharpness:
        return CameraColorCard::tr("Sharpness");
    }
    return {};
}

std::optional<QString> reportedText(const CameraFacts &facts, ColorParameter parameter)
{
    return facts.value(QStringLiteral("camera.color.") + ColorParameters::rawValue(parameter));
}
} // namespace

QList<ColorParameter> CameraColorCard::declared(const CameraFacts &facts)
{
    QList<ColorParameter> list;
    // Walking the full list of cases, not the camera's own collection, gives the rows the same
    // order whatever order the camera declares them in.
    for (ColorParameter parameter : ColorParameters::allCases()) {
        if (facts.shading.colorParameters.contains(parameter))
            list.append(parameter);
    }
    return list;
}

std::optional<int> CameraColorCard::reportedValue(const CameraFacts &facts, ColorParameter parameter)
{
    const std::optional<QString> text = reportedText(facts, parameter);
    const std::optional<qint64> number = text ? CameraFacts::decimal(*text) : std::nullopt;
    // A number beyond int counts as no report, since a cast could turn it into a plausible one:
    // 4294967297 would become 1.
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

int CameraColorCard::neutral(ColorParameter parameter)
{
    return smallScale(parameter) ? 7 : 127;
}

// Drops the selected camera's drafts once its report has moved. A draft of 140 written against 120
// stays while 120 is reported and goes on 140 or on 125 alike. A report that appears or vanishes
// counts as a change too. Drafts of other cameras are left alone, as these facts say nothing about
// them.
void CameraColorCard::retireAnsweredDrafts(Drafts &drafts, const CameraFacts &facts)
{
    for (ColorParameter parameter : declared(facts)) {
        const ColorDraft::Key key{int(facts.selectedCamera), parameter};
        const auto found = drafts.find(key);
        if (found != drafts.end() && found->reportedThen != reportedValue(facts, parameter))
            drafts.erase(found);
    }
}

CameraColorCard::CameraColorCard(CameraMotion &motion, Drafts &drafts, const CameraFacts &facts,
                                 QWidget *parent)
    : QWidget(parent)
    , motion_(motion)
    , drafts_(drafts)
{
    // Every slider shows whole: a handful of rows, never a list long enough to scroll.
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(2);
    const QList<ColorParameter> parameters = declared(facts);
    if (parameters.isEmpty()) {
        auto *note =
            new QLabel(tr("Colour correction — ") +
                           tr("Not in this camera's verified command set").toLower() + QStringLiteral("."),
                       this);
        note->setTextFormat(Qt::PlainText);
        vtFootnoteStyle(note);
        note->setContentsMargins(0, 4, 0, 4);
        stack->addWidget(note);
    }
    for (ColorParameter parameter : parameters) {
        // The divider goes before each row except the first, so none is left hanging at the end.
        if (!rows_.isEmpty()) {
            auto *divider = new QFrame(this);
            divider->setFrameShape(QFrame::HLine);
            divider->setFrameShadow(QFrame::Plain);
            divider->setForegroundRole(QPalette::Mid);
            stack->addWidget(divider);
        }
        Row row{parameter};
        auto *control = new QWidget(this);
        auto *line = new QHBoxLayout(control);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        row.slider = new QSlider(Qt::Horizontal, control);
        row.slider->setFixedWidth(130);
        row.slider->setRange(0, smallScale(parameter) ? 14 : 255);
        row.slider->setAccessibleName(rowTitle(parameter));
        row.slider->setFocusPolicy(Qt::StrongFocus);
        line->addWidget(row.slider);
        row.readout = CameraStyle::label(QString(), Font::vtNumeric(), SystemColor::secondaryLabel, control);
        row.readout->setMinimumWidth(44);
        row.readout->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        line->addWidget(row.readout);
        row.line = new SettingRow(rowTitle(parameter), std::nullopt, std::nullopt, control, this);
        stack->addWidget(row.line);
        // The draft is written before the edit ends: a value set in one step (assistive
        // technology) ends its edit on the same change, and its release sends that draft.
        connect(row.slider, &QSlider::valueChanged, this, [this, row](int value) { moved(row, value); });
        auto *edit = new VTSliderEdit(row.slider);
        connect(edit, &VTSliderEdit::began, this, [this, row] { began(row); });
        // What a release sends is the draft the operator's movements wrote, not the edit's own
        // value: a drag back to where it began still sends once.
        connect(edit, &VTSliderEdit::ended, this, [this, row](std::optional<int>) {
            released(row);
            showRow(row);
        });
        rows_.append(row);
    }
    stack->addStretch(1);
    // The rows must all be in the list by now, as show fills in their values and enabled state
    // from it.
    show(facts);
}

QList<std::pair<ColorParameter, std::optional<QString>>> CameraColorCard::reportedColors(
    const CameraFacts &facts)
{
    QList<std::pair<ColorParameter, std::optional<QString>>> colors;
    // The text is passed on as reported, even where it is not a number and reportedValue would
    // give nothing; a declared parameter without a report stays in the list with no text.
    for (ColorParameter parameter : declared(facts))
        colors.append({parameter, reportedText(facts, parameter)});
    return colors;
}

void CameraColorCard::show(const CameraFacts &facts)
{
    // The camera and the reports are stored before any row is drawn, because showRow looks up the
    // draft by this camera and compares it with the stored report.
    head_ = facts.selectedCamera;
    for (const Row &row : std::as_const(rows_))
        reported_.insert(row.parameter, reportedValue(facts, row.parameter));
    const bool open = !facts.gate;
    for (const Row &row : std::as_const(rows_)) {
        if (row.line->isEnabled() != open)
            row.line->setEnabled(open);
        showRow(row);
    }
}

// Picks the slider's value in order: a draft made against the current report, then the report,
// then neutral. With 120 reported and a draft of 140 against it, the slider stands at 140 and the
// readout says 120; if the report becomes 125, both show 125.
void CameraColorCard::showRow(const Row &row)
{
    const std::optional<int> reported = reported_.value(row.parameter);
    const auto draft = drafts_.constFind({int(head_), row.parameter});
    int value = neutral(row.parameter);
    if (draft != drafts_.constEnd() && draft->reportedThen == reported)
        value = int(draft->value);
    else if (reported)
        value = *reported;
    // The hand on a slider decides where it is; the readout still shows the report.
    if (row.slider->value() != value && !editFrom_.contains(row.parameter)) {
        // Without the blocker, setting the value here would reach moved and record a draft that no
        // one made.
        const QSignalBlocker quiet(row.slider);
        row.slider->setValue(value);
    }
    CameraStyle::setText(row.readout,
                         reported ? ColorParameters::readout(row.parameter, *reported) : QStringLiteral("—"));
}

void CameraColorCard::began(const Row &row)
{
    // The report at the start of the hold is kept even when it is empty; being in the map is what
    // marks the slider as held.
    editFrom_.insert(row.parameter, reported_.value(row.parameter));
}

void CameraColorCard::moved(const Row &row, int value)
{
    const auto held = editFrom_.constFind(row.parameter);
    // During a hold the draft is measured against the report from its start, so a report that
    // arrives meanwhile can be noticed on release. Outside a hold the latest report serves.
    const std::optional<int> against = held != editFrom_.constEnd() ? *held : reported_.value(row.parameter);
    drafts_.insert({int(head_), row.parameter}, ColorDraft{double(value), against});
}

void CameraColorCard::released(const Row &row)
{
    // The hold ends first, so the showRow that follows a release may move the slider again.
    editFrom_.remove(row.parameter);
    const auto draft = drafts_.find({int(head_), row.parameter});
    // Without a draft there was no movement to send, as when the slider was pressed and let go in
    // place.
    if (draft == drafts_.end())
        return;
    // A sent draft is kept, so the slider stays on the chosen value until the camera's report
    // changes instead of jumping back to the old one.
    if (const std::optional<int> value = ColorDraft::toSend(*draft, reported_.value(row.parameter))) {
        // The parameter and value are copied into the request, so it does not depend on the row or
        // the draft still being there when it runs.
        motion_.send([parameter = row.parameter, value = *value](CameraController &head) {
            head.setColor(parameter, value);
        });
        return;
    }
    // The head took another value while the slider was held: that change stands, and a draft
    // written against the earlier value must not show should the head come back to it.
    drafts_.erase(draft);
}

#include "moc_CameraColorCard.cpp"
