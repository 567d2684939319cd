/*
 * Shows the tally and recording state of a camera as two capsules that take no input. Each change
 * signal of the controller runs refresh(), which reads the reported settings, turns each state
 * into an optional badge and hands it to its capsule. An unset badge hides the capsule, and the
 * header's size follows. The capsules compare old and new badges themselves, so frequent signals
 * without a change cause neither a repaint nor a fade.
 */
#include "ui/camera/CameraHeaderControls.h"

#include "control/RouterController.h"
#include "drivers/camera/CameraKeys.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// One capsule: symbol and text, filled in the status colour while active. A new look fades in
// over 0.12 s, unless motion is reduced.
class BadgeCapsule : public QWidget {
public:
    // The animation just runs from 0 to 1 and asks for repaints; paintEvent() reads its value as
    // the opacity. The capsule starts hidden because it has no badge yet.
    explicit BadgeCapsule(QWidget *parent)
        : QWidget(parent)
        , fade_(new QVariantAnimation(this))
    {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        fade_->setDuration(120);
        fade_->setEasingCurve(QEasingCurve::OutCubic);
        fade_->setStartValue(0.0);
        fade_->setEndValue(1.0);
        QObject::connect(fade_, &QVariantAnimation::valueChanged, this, [this] { update(); });
        hide();
    }

    // Text and active state decide whether a badge is new. The symbol and the hue are not
    // compared, so a badge that differs in those alone would not be taken over; the tally badges
    // differ in their texts as well.
    void setBadge(const std::optional<CameraHeaderControls::Badge> &badge, SystemColor hue)
    {
        // The first comparison makes the dereference valid: once both sides agree on having a
        // value and the new one has it, the old one has it too.
        const bool same = badge.has_value() == badge_.has_value() &&
            (!badge || (badge->text == badge_->text && badge->active == badge_->active));
        if (same)
            return;
        badge_ = badge;
        hue_ = hue;
        setVisible(badge.has_value());
        if (badge)
            setAccessibleName(badge->accessibleName);
        updateGeometry();
        // Starting an animation that already runs does nothing, so it is stopped first to make a
        // quick second change fade from 0 again.
        fade_->stop();
        if (!AccessibilitySettings::shared().reduceMotion() && isVisible())
            fade_->start();
        // Covers the case without a fade, where no animation step would ask for a repaint.
        update();
    }

    // The margins of 11 and the gap of 5 are repeated in paintEvent() and must match it, or the
    // text is cut off. With a font height of 16 and a text 40 wide the hint is 11 + 14 + 5 + 40 +
    // 11 = 81 by 28.
    QSize sizeHint() const override
    {
        if (!badge_)
            return {0, 0};
        const QFontMetrics metrics(Font::vtBodyEmphasis());
        const int symbol = metrics.height() - 2;
        return {11 + symbol + 5 + metrics.horizontalAdvance(badge_->text) + 11, metrics.height() + 12};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!badge_)
            return;
        const DesignEnv env = DesignEnv::current();
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Once the animation has stopped its value is ignored and the capsule is painted at full
        // opacity.
        if (fade_->state() == QAbstractAnimation::Running)
            painter.setOpacity(fade_->currentValue().toDouble());
        // Half a pixel inwards, so that the outline, one pixel wide, lies wholly inside the
        // widget.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        QPainterPath capsule;
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        const QColor status = env.color(hue_);
        // Active text is white in both schemes, so the fill changes instead: the light scheme
        // takes the ink variant of the status colour. Inactive capsules ignore the hue.
        const QColor fill = badge_->active
            ? (env.scheme == ColorScheme::light ? VTColor::ink(status, env.scheme) : status)
            : env.color(SystemColor::quaternaryLabel, 0.35);
        painter.fillPath(capsule, fill);
        painter.setPen(
            QPen(badge_->active ? QColor(Qt::transparent) : env.color(SystemColor::separator, 0.7), 1));
        painter.drawPath(capsule);
        const QColor text = badge_->active ? QColor(Qt::white) : env.color(SystemColor::secondaryLabel);
        const QFont font = Font::vtBodyEmphasis();
        const QFontMetricsF metrics(font);
        const double side = metrics.height() - 2;
        SymbolIcon::paint(painter, QRectF(11, box.center().y() - side / 2, side, side), badge_->symbol, text);
        painter.setFont(font);
        painter.setPen(text);
        painter.drawText(QRectF(11 + side + 5, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter,
                         badge_->text);
    }

private:
    std::optional<CameraHeaderControls::Badge> badge_;
    SystemColor hue_ = SystemColor::quaternaryLabel;
    QVariantAnimation *fade_;
};

} // namespace

// Both members are declared as plain widgets because the capsule type is local to this source.
// They must be created as capsules here, since refresh() casts them back unchecked.
CameraHeaderControls::CameraHeaderControls(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , tally_(new BadgeCapsule(this))
    , record_(new BadgeCapsule(this))
{
    setObjectName(QStringLiteral("cameraHeaderControls"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(tally_);
    row->addWidget(record_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(&controller_, &RouterController::changed, this, &CameraHeaderControls::refresh);
    followAppearance(this, [this] { update(); });
    refresh();
}

// None when the key is missing; how a present text is read is left to tallyFromRaw().
std::optional<CameraState::Tally> CameraHeaderControls::tally(const QMap<QString, QString> &reported)
{
    const auto found = reported.constFind(QStringLiteral("camera.tally"));
    return found == reported.constEnd() ? std::nullopt : CameraState::tallyFromRaw(*found);
}

// Three outcomes: a missing key is none and hides the badge, exactly "true" is recording, and
// other text, such as "True" or "1", counts as not recording.
std::optional<bool> CameraHeaderControls::recording(const QMap<QString, QString> &reported)
{
    const auto found = reported.constFind(QStringLiteral("camera.recording"));
    if (found == reported.constEnd())
        return std::nullopt;
    return *found == QStringLiteral("true");
}

CameraHeaderControls::Badge CameraHeaderControls::tallyBadge(CameraState::Tally tally)
{
    switch (tally) {
    case CameraState::Tally::off:
        return {tr("Off air"), QStringLiteral("circle"), false, tr("Tally: ") + tr("Off air")};
    case CameraState::Tally::preview:
        return {tr("PREVIEW"), QStringLiteral("eye.fill"), true, tr("Tally: ") + tr("PREVIEW")};
    case CameraState::Tally::program:
        return {tr("ON AIR"), QStringLiteral("dot.radiowaves.left.and.right"), true,
                tr("Tally: ") + tr("ON AIR")};
    }
    // Reached only by a value outside the enumeration, which gets an empty, inactive badge.
    return {};
}

CameraHeaderControls::Badge CameraHeaderControls::recordBadge(bool recording)
{
    if (recording)
        return {tr("REC"), QStringLiteral("record.circle.fill"), true, tr("Recording")};
    return {tr("No rec"), QStringLiteral("record.circle"), false, tr("Not recording")};
}

QList<QWidget *> CameraHeaderControls::badges() const
{
    QList<QWidget *> shown;
    for (QWidget *badge : {tally_, record_}) {
        // Tests the explicit hidden flag instead of visibility, so a badge that is set counts even
        // while the window itself is not on screen.
        if (!badge->isHidden())
            shown << badge;
    }
    return shown;
}

// The layout skips hidden capsules, so the hint shrinks when a state is no longer reported.
QSize CameraHeaderControls::sizeHint() const
{
    return layout()->sizeHint();
}

void CameraHeaderControls::refresh()
{
    const QMap<QString, QString> reported = CameraKeys::reported(controller_.deviceConfig().raw);
    const std::optional<CameraState::Tally> lamp = tally(reported);
    const std::optional<bool> rec = recording(reported);
    // Preview takes the online colour, everything else the fault colour. For an off or missing
    // tally the hue has no effect, as nothing is filled with it.
    static_cast<BadgeCapsule *>(tally_)->setBadge(lamp ? std::optional(tallyBadge(*lamp)) : std::nullopt,
                                                  lamp == CameraState::Tally::preview ? VTColor::online
                                                                                      : VTColor::fault);
    static_cast<BadgeCapsule *>(record_)->setBadge(rec ? std::optional(recordBadge(*rec)) : std::nullopt,
                                                   VTColor::fault);
    // Comes after both capsules are set, so that the parent layout asks for a hint that includes
    // both changes.
    updateGeometry();
}

#include "moc_CameraHeaderControls.cpp"
