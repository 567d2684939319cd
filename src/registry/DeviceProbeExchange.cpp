#include "registry/DeviceProbeExchange.h"

#include "core/Graphemes.h"
#include "core/TurnReader.h"

#include <algorithm>

namespace {

constexpr qint64 receiveLimit = 8192;
// A greeting longer than this many characters is enough to tell the device.
constexpr qsizetype greetingCap = 200;
// A deck's greeting and information blocks are a few hundred bytes; a peer that talks on past
// this is cut off rather than allowed to fill memory until the deadline. A greeting is held to it
// too: one character of endless combining marks stays within any count of characters.
constexpr qsizetype conversationCap = 64 * 1024;

} // namespace

DeviceProbeExchange::DeviceProbeExchange(Mode mode, const QString &host, int port, qint64 deadlineMs)
    : mode_(mode)
    , deadline_(deadlineMs, ClockTimer::Kind::singleShot)
{
    connect(&deadline_, &ClockTimer::timeout, this, &DeviceProbeExchange::finishWithText);
    reader_ = TurnReader::bytes(socket_, receiveLimit, [this](const QByteArray &chunk) { take(chunk); });
    connect(&socket_, &QTcpSocket::connected, this, [this] { connected_ = true; });
    connect(&socket_, &QTcpSocket::errorOccurred, this, [this] {
        // Before the connection is up an error means it failed; afterwards it ends the
        // stream (a close or a reset), and what arrived so far is the answer.
        if (!connected_) {
            finish(std::nullopt);
            return;
        }
        reader_->takeNow();
        finishWithText();
    });
    connect(&socket_, &QTcpSocket::disconnected, this, [this] {
        reader_->takeNow();
        finishWithText();
    });
    deadline_.start();
    socket_.connectToHost(host, quint16(std::clamp(port, 0, 65535)));
}

DeviceProbeExchange::~DeviceProbeExchange()
{
    socket_.disconnect(this);
    socket_.abort();
}

void DeviceProbeExchange::take(const QByteArray &chunk)
{
    if (done_)
        return;
    const QString text = decoder_.decode(chunk);
    buffer_ += text;
    if (enough(text))
        finishWithText();
}

bool DeviceProbeExchange::enough(QStringView text)
{
    if (buffer_.size() > conversationCap)
        return true;
    if (mode_ == Mode::greeting)
        return Graphemes::prefix(buffer_, greetingCap) != buffer_;
    answer_.append(text);
    if (!requested_ && answer_.greeted()) {
        requested_ = true;
        socket_.write("device info\r\n");
    }
    return requested_ && answer_.isComplete();
}

void DeviceProbeExchange::cancel()
{
    finish(std::nullopt);
}

void DeviceProbeExchange::finishWithText()
{
    finish(buffer_.isEmpty() ? std::nullopt : std::optional<QString>(buffer_));
}

void DeviceProbeExchange::finish(std::optional<QString> result)
{
    if (done_)
        return;
    done_ = true;
    result_ = std::move(result);
    deadline_.stop();
    socket_.disconnect(this);
    socket_.abort();
    QMetaObject::invokeMethod(this, &DeviceProbeExchange::finished, Qt::QueuedConnection);
}

#include "moc_DeviceProbeExchange.cpp"
