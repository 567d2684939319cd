#include "drivers/camera/panel/SonyCameraBrowser.h"

#include "core/NetworkInterface.h"
#include "core/RunDetached.h"

#include <QPointer>

#include <algorithm>
#include <functional>

SonyCameraBrowser::SonyCameraBrowser(QObject *parent)
    : SonyCameraBrowser(SonyControllerDiscovery::port, parent)
{ }

SonyCameraBrowser::SonyCameraBrowser(quint16 discoveryPort, QObject *parent)
    : QObject(parent)
    , discoveryPort_(discoveryPort)
    , heard_(this, [this](const Heard &heard) { take(heard); })
{ }

SonyCameraBrowser::~SonyCameraBrowser()
{
    running_.cancel();
}

void SonyCameraBrowser::start(const NetworkInterface &on)
{
    running_.cancel();
    running_ = CancelToken();
    const quint64 generation = ++generation_;
    found_.clear();
    asked_ = 0;
    total_ = SonyControllerDiscovery::sweepSize(on, hostLimit);
    hasRun_ = false;
    isRunning_ = true;
    Q_EMIT changed();
    runDetached(run(on, generation));
}

void SonyCameraBrowser::stop()
{
    running_.cancel();
    ++generation_;
    isRunning_ = false;
    hasRun_ = true;
    Q_EMIT changed();
}

QCoro::Task<> SonyCameraBrowser::run(NetworkInterface on, quint64 generation)
{
    const QPointer<SonyCameraBrowser> self(this);
    // The sweep calls back on its own thread. What it heard waits for this one folded into one
    // report of the newest run, checked against the generation on arrival. Progress comes once per
    // 8 hosts and for the last one.
    const HandOver<Heard>::Post post = heard_.poster();
    const auto into = [post, generation](const std::function<void(Heard &)> &change) {
        post.fold([&](Heard &waiting) {
            if (generation < waiting.generation)
                return;
            if (generation > waiting.generation)
                waiting = Heard{generation};
            change(waiting);
        });
    };
    const auto onProgress = [into](int asked, int total) {
        if (asked % 8 == 0 || asked == total)
            into([asked](Heard &waiting) { waiting.asked = asked; });
    };
    const auto onFound = [into](const SonyControllerDiscovery::Found &found) {
        into([&found](Heard &waiting) { waiting.found.append(found); });
    };
    co_await SonyControllerDiscovery::browse(on, discoveryPort_, hostLimit, settleMs, running_, onProgress,
                                             onFound);
    if (!self || generation_ != generation)
        co_return;
    asked_ = total_;
    isRunning_ = false;
    hasRun_ = true;
    Q_EMIT changed();
}

void SonyCameraBrowser::take(const Heard &heard)
{
    for (const SonyControllerDiscovery::Found &found : heard.found)
        add(found, heard.generation);
    note(heard.asked, heard.generation);
}

void SonyCameraBrowser::note(int asked, quint64 generation)
{
    if (generation != generation_ || asked <= asked_)
        return;
    asked_ = asked;
    Q_EMIT changed();
}

void SonyCameraBrowser::add(const SonyControllerDiscovery::Found &found, quint64 generation)
{
    if (generation != generation_)
        return;
    if (std::any_of(found_.cbegin(), found_.cend(),
                    [&](const auto &known) { return known.address == found.address; }))
        return;
    found_.append(found);
    std::stable_sort(found_.begin(), found_.end(), [](const auto &a, const auto &b) {
        return NetworkInterface::ipv4(a.address).value_or(0) < NetworkInterface::ipv4(b.address).value_or(0);
    });
    Q_EMIT changed();
}

#include "moc_SonyCameraBrowser.cpp"
