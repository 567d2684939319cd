/*
 * Folds a slider's mouse, key and signal traffic into edits, announced by began and ended. Presses
 * and moving keys open an edit through begin, which stores the starting value in begun_; releases
 * lead to end, which closes it only once neither pointerDown_ nor keyDown_ is set. The filter only
 * observes, so the slider still handles each event itself.
 */
#include "ui/design/VTSliderEdit.h"

#include <QAbstractSlider>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace {

bool movesSlider(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return true;
    default:
        return false;
    }
}

} // namespace

VTSliderEdit::VTSliderEdit(QAbstractSlider *slider)
    : QObject(slider)
    , slider_(slider)
{
    // A filter runs before the slider's own handler, so begin reads the value from before the
    // press or key moves it.
    slider->installEventFilter(this);
    // The handle held down (by the pointer, or by assistive technology) is an edit too.
    connect(slider, &QAbstractSlider::sliderPressed, this, &VTSliderEdit::press);
    connect(slider, &QAbstractSlider::sliderReleased, this, &VTSliderEdit::release);
    // During an edit the changes stay silent, as end reports the result; outside one, ended comes
    // without a began.
    connect(slider, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (!begun_)
            Q_EMIT ended(value);
    });
}

void VTSliderEdit::press()
{
    begin();
    pointerDown_ = true;
}

void VTSliderEdit::release()
{
    // One release can arrive both as an event and as sliderReleased, or after a focus loss has
    // already ended the edit; the later one stops here.
    if (!pointerDown_)
        return;
    pointerDown_ = false;
    end();
}

bool VTSliderEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != slider_)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            press();
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            release();
        break;
    case QEvent::KeyPress:
        if (movesSlider(*static_cast<QKeyEvent *>(event))) {
            begin();
            keyDown_ = true;
        }
        break;
    case QEvent::KeyRelease: {
        // A held key repeats as presses and releases; only the last, real release ends the edit.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (movesSlider(*key) && !key->isAutoRepeat() && keyDown_) {
            keyDown_ = false;
            end();
        }
        break;
    }
    // The keyboard or the slider going away ends what it held.
    case QEvent::FocusOut:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        // Both flags are cleared first, or end would return early.
        pointerDown_ = false;
        keyDown_ = false;
        end();
        break;
    default:
        break;
    }
    return false;
}

void VTSliderEdit::begin()
{
    if (begun_)
        return;
    begun_ = slider_->value();
    Q_EMIT began();
}

void VTSliderEdit::end()
{
    // Letting go of the button while a key is still held keeps the edit open.
    if (!begun_ || pointerDown_ || keyDown_)
        return;
    const int from = *begun_;
    // Reset before the signal, so a slot connected to ended finds inProgress false.
    begun_.reset();
    const int value = slider_->value();
    // From 40 to 55 reports 55; from 40 to 70 and back to 40 reports none.
    Q_EMIT ended(value == from ? std::nullopt : std::optional<int>(value));
}

#include "moc_VTSliderEdit.cpp"
