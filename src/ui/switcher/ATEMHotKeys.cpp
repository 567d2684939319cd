/*
 * Turns keys into calls of onCut, onAuto and onSource, and keeps the hot switching latch. Two
 * paths work side by side: handle() is given single key presses, while the event filter installed
 * by start() follows Ctrl through the whole application. They share controlUsedInCombo_, set by
 * either when Ctrl is used with something else; the latch flips only on a release that finds it
 * unset.
 */
#include "ui/switcher/ATEMHotKeys.h"

#include <QApplication>
#include <QInputEvent>
#include <QKeyEvent>

namespace {
// These do not count as use of Ctrl, so pressing Shift while Ctrl is down still leaves a lone tap.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

// X11 and Wayland report evdev codes plus 8: the main row's "1" is evdev 2, its "0" evdev 11.
constexpr quint32 firstDigitScanCode = 2 + 8;
constexpr quint32 zeroScanCode = 11 + 8;
} // namespace

ATEMHotKeys::ATEMHotKeys(QObject *parent)
    : QObject(parent)
{ }

ATEMHotKeys::~ATEMHotKeys()
{
    stop();
}

void ATEMHotKeys::start()
{
    if (monitoring_ || !qApp)
        return;
    qApp->installEventFilter(this);
    monitoring_ = true;
}

void ATEMHotKeys::stop()
{
    if (monitoring_ && qApp)
        qApp->removeEventFilter(this);
    monitoring_ = false;
    // Without this, a release seen after the next start() could pass for the end of an old tap.
    // The latch itself is kept.
    controlWasDown_ = false;
}

std::optional<int> ATEMHotKeys::digit(int key, quint32 nativeScanCode)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return key - Qt::Key_0;
    // Codes 10 to 18 give 1 to 9: code 12 is 12 - 10 + 1 = 3.
    if (nativeScanCode >= firstDigitScanCode && nativeScanCode < zeroScanCode)
        return int(nativeScanCode - firstDigitScanCode) + 1;
    if (nativeScanCode == zeroScanCode)
        return 0;
    return std::nullopt;
}

bool ATEMHotKeys::handle(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode)
{
    if (key == Qt::Key_Space) {
        if (onCut)
            onCut();
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (onAuto)
            onAuto();
        return true;
    }
    const std::optional<int> found = digit(key, nativeScanCode);
    if (!found)
        return false;
    // Sources are numbered 1 to 20: 0 means 10 and Shift adds 10, so Shift+3 is 13 and Shift+0 is
    // 20.
    const int number = (*found == 0 ? 10 : *found) + (modifiers.testFlag(Qt::ShiftModifier) ? 10 : 0);
    const bool control = modifiers.testFlag(Qt::ControlModifier);
    if (control)
        controlUsedInCombo_ = true;
    if (onSource)
        onSource(number, control || hotSwitching_);
    return true;
}

bool ATEMHotKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    // A key that completes a shortcut (Ctrl+, for the settings) is announced by its override and
    // then taken by the action, never arriving as a press: it is use of Ctrl all the same.
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Control) {
            // One press can arrive several times, as override, press and auto-repeat. Only the
            // first starts a tap; a later one must not clear the mark of a combination.
            if (!controlWasDown_) {
                controlWasDown_ = true;
                controlUsedInCombo_ = false;
            }
        } else if (!isModifierKey(key->key()) && key->modifiers().testFlag(Qt::ControlModifier)) {
            controlUsedInCombo_ = true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Control && !key->isAutoRepeat() && controlWasDown_) {
            // Cleared at once, so the same release reaching another object does not flip the latch
            // back.
            controlWasDown_ = false;
            if (!controlUsedInCombo_)
                setHotSwitching(!hotSwitching_);
        }
        break;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (static_cast<QInputEvent *>(event)->modifiers().testFlag(Qt::ControlModifier) || controlWasDown_)
            controlUsedInCombo_ = true;
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void ATEMHotKeys::setHotSwitching(bool on)
{
    if (hotSwitching_ == on)
        return;
    hotSwitching_ = on;
    Q_EMIT hotSwitchingChanged(on);
}

#include "moc_ATEMHotKeys.cpp"
