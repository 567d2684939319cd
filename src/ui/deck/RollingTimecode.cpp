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
const char *tickerProperty = "vantrelTimecodeTicker";

QFont monospaced(double pixelSize, QFont::Weight weight)
{
    QFont font(DesignFonts::monospacedFamily());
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
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Timecode"));
    connect(&controller_, &RouterController::changed, this, &RollingTimecode::settingsChanged);
    follow();
    settingsChanged();
    followAppearance(this, [this] { update(); });
}

RollingTimecode::~RollingTimecode()
{
    leaveTicker();
}

void RollingTimecode::follow()
{
    LiveReadout *readout = controller_.readout();
    if (readout == readout_)
        return;
    if (readout_)
        disconnect(readout_, nullptr, this, nullptr);
    readout_ = readout;
    if (readout_)
        connect(readout_, &LiveReadout::changed, this, &RollingTimecode::tick);
}

void RollingTimecode::settingsChanged()
{
    follow();
    const auto &raw = controller_.deviceConfig().raw;
    const auto it = raw.constFind(videoFormatKey);
    const std::optional<QString> format = it == raw.cend() ? std::nullopt : std::optional<QString>(*it);
    if (format != videoFormat_) {
        videoFormat_ = format;
        frameRate_ = TimecodeClock::frameRateFrom(videoFormat_).value_or(0);
    }
    tick();
}

void RollingTimecode::setTransport(HyperDeckConfig::Transport transport)
{
    if (transport == transport_)
        return;
    const bool wasRecording = transport_ == HyperDeckConfig::Transport::record;
    transport_ = transport;
    if (ticker_)
        ticker_->reschedule();
    if (wasRecording != (transport_ == HyperDeckConfig::Transport::record))
        update();
    tick();
}

bool RollingTimecode::isRolling() const
{
    return HyperDeckConfig::isMoving(transport_);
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
    const double width = metrics.horizontalAdvance(QString::fromLatin1(placeholder).replace(u'-', u'0'));
    return QSize(int(std::ceil(std::max(width, metrics.horizontalAdvance(shown_)))) + 2,
                 int(std::ceil(metrics.height())));
}

QSize RollingTimecode::minimumSizeHint() const
{
    const QSize full = sizeHint();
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
            const double scale = std::max(0.5, width() / natural);
            drawn.setPixelSize(std::max(1, int(drawn.pixelSize() * scale)));
        }
    }
    painter.setFont(drawn);
    const bool recording = transport_ == HyperDeckConfig::Transport::record;
    painter.setPen(recording ? VTColor::ink(VTColor::fault, env.scheme) : env.color(SystemColor::label));
    // One line at a baseline: the rectangle form lays the text out anew on every tick.
    const QFontMetricsF metrics(drawn);
    const double baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    painter.drawText(QPointF(0, baseline), shown_);
}

void RollingTimecode::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    joinTicker();
    tick();
}

void RollingTimecode::hideEvent(QHideEvent *event)
{
    leaveTicker();
    QWidget::hideEvent(event);
}

void RollingTimecode::joinTicker()
{
    TimecodeTicker *ticker = TimecodeTicker::of(window());
    if (ticker == ticker_)
        return;
    leaveTicker();
    ticker_ = ticker;
    ticker_->join(this);
}

void RollingTimecode::leaveTicker()
{
    if (ticker_)
        ticker_->leave(this);
    ticker_ = nullptr;
}

TimecodeTicker::TimecodeTicker(QObject *parent)
    : QObject(parent)
    , timer_(new ClockTimer(stillMs, ClockTimer::Kind::repeating, this))
{
    connect(timer_, &ClockTimer::timeout, this, &TimecodeTicker::fire);
}

TimecodeTicker *TimecodeTicker::of(QWidget *window)
{
    if (auto *known = window->property(tickerProperty).value<QObject *>())
        return static_cast<TimecodeTicker *>(known);
    auto *made = new TimecodeTicker(window);
    window->setProperty(tickerProperty, QVariant::fromValue<QObject *>(made));
    return made;
}

void TimecodeTicker::join(RollingTimecode *readout)
{
    readouts_.append(readout);
    reschedule();
}

void TimecodeTicker::leave(RollingTimecode *readout)
{
    readouts_.removeAll(readout);
    readouts_.removeAll(nullptr);
    reschedule();
}

qint64 TimecodeTicker::interval() const
{
    return timer_->interval();
}

void TimecodeTicker::reschedule()
{
    bool rolling = false;
    for (const auto &readout : std::as_const(readouts_))
        rolling = rolling || (readout && readout->isRolling());
    const qint64 wanted = readouts_.isEmpty() ? 0 : rolling ? rollingMs : stillMs;
    if (wanted == 0) {
        timer_->stop();
        return;
    }
    if (timer_->isActive() && timer_->interval() == wanted)
        return;
    timer_->start(wanted);
}

void TimecodeTicker::fire()
{
    for (const auto &readout : std::as_const(readouts_)) {
        if (readout)
            readout->tick();
    }
}

#include "moc_RollingTimecode.cpp"
