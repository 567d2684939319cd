/*
 * Paints a running timecode as one line of text. Reports, settings, transport changes, showing and
 * the timer all end in tick, which asks a TimecodeClock for the present text and requests a
 * repaint if it differs from the last. All but the timer first go through restartSchedule, so the
 * period fits the current transport and counts from that event. Transport and frame rate must
 * therefore be stored before the schedule restarts and tick runs.
 */
#include "ui/deck/RollingTimecode.h"

#include "control/LiveReadout.h"
#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "drivers/deck/TimecodeClock.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
const QString videoFormatKey = QStringLiteral("transport.video format");

QFont monospaced(double pixelSize, QFont::Weight weight)
{
    QFont font(DesignFonts::monospacedFamily());
    // Qt takes no pixel size below 1, so a size such as 0.4, which rounds to 0, is raised to 1.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    font.setWeight(weight);
    font.setStyleHint(QFont::Monospace);
    return font;
}
} // namespace

RollingTimecode::RollingTimecode(RouterController &controller, Face face, double digitSize, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , face_(face)
    , digitSize_(digitSize)
    , schedule_(new ClockTimer(stillMs, ClockTimer::Kind::repeating, this))
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Timecode"));
    connect(schedule_, &ClockTimer::timeout, this, &RollingTimecode::tick);
    connect(&controller_, &RouterController::changed, this, &RollingTimecode::settingsChanged);
    follow();
    settingsChanged();
    followAppearance(this, [this] { update(); });
}

RollingTimecode::~RollingTimecode() = default;

void RollingTimecode::follow()
{
    LiveReadout *readout = controller_.readout();
    // Returning for the same readout keeps its one connection; connecting again would run
    // readoutChanged twice per report.
    if (readout == readout_)
        return;
    if (readout_)
        disconnect(readout_, nullptr, this, nullptr);
    readout_ = readout;
    if (readout_)
        connect(readout_, &LiveReadout::changed, this, &RollingTimecode::readoutChanged);
}

void RollingTimecode::readoutChanged()
{
    restartSchedule();
    tick();
}

void RollingTimecode::settingsChanged()
{
    follow();
    const auto &raw = controller_.deviceConfig().raw;
    const auto it = raw.constFind(videoFormatKey);
    const std::optional<QString> format = it == raw.cend() ? std::nullopt : std::optional<QString>(*it);
    if (format != videoFormat_) {
        videoFormat_ = format;
        // A missing format, or one that yields no rate, leaves a rate of 0 until a different
        // format arrives.
        frameRate_ = TimecodeClock::frameRateFrom(videoFormat_).value_or(0);
    }
    restartSchedule();
    tick();
}

void RollingTimecode::setTransport(HyperDeckConfig::Transport transport)
{
    if (transport == transport_)
        return;
    // The text colour depends on whether the deck records, so entering or leaving record needs a
    // repaint even if the text stays the same.
    const bool wasRecording = transport_ == HyperDeckConfig::Transport::record;
    transport_ = transport;
    restartSchedule();
    if (wasRecording != (transport_ == HyperDeckConfig::Transport::record))
        update();
    tick();
}

bool RollingTimecode::isRolling() const
{
    return HyperDeckConfig::isMoving(transport_);
}

qint64 RollingTimecode::scheduleMs() const
{
    return schedule_->isActive() ? schedule_->interval() : 0;
}

// The schedule starts at the moment the readout is built anew: at each report, settings change
// and change of transport, so its first tick comes a whole period after what it shows.
void RollingTimecode::restartSchedule()
{
    // A hidden readout gets no timer; showEvent starts it again. Rolling uses 1000 / 30 = 33 ms in
    // whole milliseconds.
    if (isVisible())
        schedule_->start(isRolling() ? rollingMs : stillMs);
}

void RollingTimecode::tick()
{
    TimecodeClock clock;
    clock.reported = readout_ ? readout_->timecode() : QString();
    if (clock.reported.isEmpty())
        clock.reported = QString::fromLatin1(placeholder);
    clock.reportedAt = readout_ ? readout_->at() : QDateTime();
    clock.frameRate = frameRate_;
    QString next = clock.display(Clock::now(), isRolling());
    if (next == shown_)
        return;
    // Digits share one width in a monospaced font, so a new layout is requested just when the
    // number of characters changes: going from the placeholder to 01:02:03:04 keeps 11 characters
    // and requests none.
    const bool resize = next.size() != shown_.size();
    shown_ = std::move(next);
    setAccessibleDescription(shown_);
    if (resize)
        updateGeometry();
    update();
}

QFont RollingTimecode::font() const
{
    if (face_ == Face::panel)
        return monospaced(TypeScale::shared().scaled(digitSize_, TextStyle::largeTitle), QFont::Medium);
    return monospaced(TypeScale::shared().pixelSize(TextStyle::callout), QFont::Normal);
}

QSize RollingTimecode::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Measuring 00:00:00:00 as a lower bound keeps the width steady between placeholder and time;
    // a longer text widens it.
    const double width = metrics.horizontalAdvance(QString::fromLatin1(placeholder).replace(u'-', u'0'));
    return QSize(int(std::ceil(std::max(width, metrics.horizontalAdvance(shown_)))) + 2,
                 int(std::ceil(metrics.height())));
}

QSize RollingTimecode::minimumSizeHint() const
{
    const QSize full = sizeHint();
    // Half the width matches the 0.5 limit on shrinking in paintEvent.
    return face_ == Face::panel ? QSize(full.width() / 2, full.height()) : full;
}

void RollingTimecode::paintEvent(QPaintEvent *)
{
    ++repaints_;
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    QFont drawn = font();
    // The panel face shrinks to as little as half its size rather than wrap or cut the time.
    if (face_ == Face::panel) {
        const double natural = QFontMetricsF(drawn).horizontalAdvance(shown_);
        if (natural > width() && natural > 0) {
            // With a 40 px font, 300 px of text in 200 px of width gives 0.667 and a 26 px font;
            // in 120 px the ratio 0.4 is raised to 0.5.
            const double scale = std::max(0.5, width() / natural);
            drawn.setPixelSize(std::max(1, int(drawn.pixelSize() * scale)));
        }
    }
    painter.setFont(drawn);
    const bool recording = transport_ == HyperDeckConfig::Transport::record;
    painter.setPen(recording ? VTColor::ink(VTColor::fault, env.scheme) : env.color(SystemColor::label));
    // One line at a baseline: the rectangle form lays the text out anew on every tick.
    const QFontMetricsF metrics(drawn);
    // Centres the line vertically: height 50, text height 40 and ascent 30 give a baseline at 5 +
    // 30 = 35.
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(0, baseline), shown_);
}

void RollingTimecode::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    restartSchedule();
    tick();
}

void RollingTimecode::hideEvent(QHideEvent *event)
{
    schedule_->stop();
    QWidget::hideEvent(event);
}

#include "moc_RollingTimecode.cpp"
