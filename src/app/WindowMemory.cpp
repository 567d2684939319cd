#include "app/WindowMemory.h"

#include "ui/design/Prefs.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace {

const QString frameKey = QStringLiteral("mainWindowFrame");
const QString maximizedKey = QStringLiteral("mainWindowMaximized");

// The screen the frame comes back on: the one holding most of it, else the primary one.
QScreen *screenFor(const QRect &frame)
{
    QScreen *best = QGuiApplication::primaryScreen();
    qint64 most = 0;
    for (QScreen *screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry() & frame;
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > most) {
            most = area;
            best = screen;
        }
    }
    return best;
}

QMargins frameMarginsOf(const QWidget &window)
{
    const QRect inner = window.geometry();
    const QRect outer = window.frameGeometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The frame a window is placed by is the one known before it shows: the one remembered from
// another launch, another window's, or none where the window system has not framed the window yet.
// The window manager's own frame can be larger (another theme, a frame remembered before it was
// known), which would leave the window's foot below the screen. As the window shows and is
// framed, its real frame is brought inside the screen; the watch ends once the frame is known, so
// the operator can later move the window where they like.
class FrameOnScreenWatch : public QObject {
public:
    explicit FrameOnScreenWatch(QWidget &window)
        : QObject(&window)
        , window_(&window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched != window_ || (type != QEvent::Show && type != QEvent::Move && type != QEvent::Resize))
            return false;
        if (type == QEvent::Show) {
            if (!shown_) {
                shown_ = true;
                // As the Show arrives the window system has not placed the window yet: it is read
                // once placed, at the next turn, or as it reports the place and the frame.
                QTimer::singleShot(0, this, &FrameOnScreenWatch::bringInside);
                // A window manager that never reports a frame leaves the window as it placed it.
                QTimer::singleShot(settling, this, &QObject::deleteLater);
            }
            return false;
        }
        if (shown_)
            bringInside();
        return false;
    }

private:
    static constexpr int settling = 2000;

    void bringInside()
    {
        QWidget &window = *window_;
        const QScreen *screen = window.screen();
        if (!screen || !window.isVisible() ||
            (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return;
        const QMargins frame = frameMarginsOf(window);
        const QRect outer = window.frameGeometry();
        const QRect placed =
            WindowMemory::fitted(outer, screen->availableGeometry(), window.minimumSize().grownBy(frame));
        if (placed != outer)
            window.setGeometry(placed.marginsRemoved(frame));
        if (!frame.isNull())
            deleteLater();
    }

    QPointer<QWidget> window_;
    bool shown_ = false;
};

// Writes the frame of the window the launch opened from memory as it closes.
class FrameKeeper : public QObject {
public:
    explicit FrameKeeper(QWidget &window)
        : QObject(&window)
        , window_(window)
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == &window_ && event->type() == QEvent::Close)
            WindowMemory::save(window_);
        return false;
    }

private:
    QWidget &window_;
};

} // namespace

void WindowMemory::save(const QWidget &window)
{
    // A maximized or full-screen window keeps the frame it goes back to.
    const QRect own = window.normalGeometry().isValid() ? window.normalGeometry() : window.geometry();
    const QMargins margins(window.geometry().left() - window.frameGeometry().left(),
                           window.geometry().top() - window.frameGeometry().top(),
                           window.frameGeometry().right() - window.geometry().right(),
                           window.frameGeometry().bottom() - window.geometry().bottom());
    const QRect frame = own.marginsAdded(margins);
    const QList<int> numbers{frame.x(), frame.y(), frame.width(), frame.height(), own.width(), own.height()};
    QStringList text;
    for (const int number : numbers)
        text << QString::number(number);
    Prefs::shared().setText(frameKey, text.join(QLatin1Char(' ')));
    Prefs::shared().setFlag(maximizedKey, window.isMaximized());
}

bool WindowMemory::restore(QWidget &window)
{
    new FrameKeeper(window);
    const QStringList text = Prefs::shared().text(frameKey, {}).split(QLatin1Char(' '));
    QList<int> numbers;
    for (const QString &each : text) {
        bool ok = false;
        numbers << each.toInt(&ok);
        if (!ok)
            return false;
    }
    if (numbers.size() != 6 || numbers.at(2) <= 0 || numbers.at(3) <= 0 || numbers.at(4) <= 0 ||
        numbers.at(5) <= 0)
        return false;
    const QRect frame(numbers.at(0), numbers.at(1), numbers.at(2), numbers.at(3));
    const QSize margins = frame.size() - QSize(numbers.at(4), numbers.at(5));
    // A frame from a screen that has gone or shrunk since is brought back onto one that is here.
    const QScreen *screen = screenFor(frame);
    const QRect placed =
        screen ? fitted(frame, screen->availableGeometry(), window.minimumSize() + margins) : frame;
    // A window moves by its frame and is sized by its own rectangle.
    window.move(placed.topLeft());
    window.resize(placed.size() - margins);
    if (Prefs::shared().flag(maximizedKey, false))
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    new FrameOnScreenWatch(window);
    return true;
}

namespace {

// One axis of a cascaded frame: the stepped start where the least length still fits after it,
// else the room's start, and the length cut to what the room has from there.
std::pair<int, int> cascadedAxis(int start, int length, int least, int roomStart, int roomLength)
{
    if (start < roomStart || start + least > roomStart + roomLength)
        start = roomStart;
    return {start, std::min(length, roomStart + roomLength - start)};
}

} // namespace

void WindowMemory::cascade(QWidget &window, const QWidget &from)
{
    const QScreen *screen = from.screen();
    if (!screen)
        return;
    // The new window has no frame yet: the one it was asked from, from the same window manager,
    // stands in for it.
    const QRect opener = from.frameGeometry();
    const QMargins frame(from.geometry().left() - opener.left(), from.geometry().top() - opener.top(),
                         opener.right() - from.geometry().right(),
                         opener.bottom() - from.geometry().bottom());
    const QSize size = window.size().grownBy(frame);
    const QSize least = window.minimumSize().grownBy(frame);
    const QRect room = screen->availableGeometry();
    constexpr int step = 28;
    const auto [left, width] =
        cascadedAxis(opener.left() + step, size.width(), least.width(), room.left(), room.width());
    const auto [top, height] =
        cascadedAxis(opener.top() + step, size.height(), least.height(), room.top(), room.height());
    const QRect placed = fitted(QRect(left, top, width, height), room, least);
    // Set as the window's own rectangle inside its frame: a window system that does not know the
    // frame yet would take a frame position for the window's own and leave the frame below the
    // screen.
    window.setGeometry(placed.marginsRemoved(frame));
    new FrameOnScreenWatch(window);
}

QRect WindowMemory::fitted(const QRect &frame, const QRect &room, const QSize &least)
{
    QRect placed(frame.topLeft(), frame.size().boundedTo(room.size()).expandedTo(least));
    placed.moveRight(std::min(placed.right(), room.right()));
    placed.moveBottom(std::min(placed.bottom(), room.bottom()));
    placed.moveLeft(std::max(placed.left(), room.left()));
    placed.moveTop(std::max(placed.top(), room.top()));
    return placed;
}
