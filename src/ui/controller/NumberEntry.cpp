/*
 * Every edit, whether typed, clicked or made with the arrow keys, ends in `take`, which clamps it,
 * rewrites the text and emits `committed` only if the value differs. `setValue` is the silent way
 * in, for showing a value without reporting it.
 */
#include "ui/controller/NumberEntry.h"

#include "ui/design/Font.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

NumberEntry::NumberEntry(qint64 lowest, qint64 highest, const QString &accessibleName, QWidget *parent)
    : QWidget(parent)
    , lowest_(lowest)
    , highest_(highest)
    , field_(new QLineEdit(this))
    , up_(new QToolButton(this))
    , down_(new QToolButton(this))
{
    auto *line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    QFont digits = Font::vtBody();
    field_->setFont(digits);
    field_->setAlignment(Qt::AlignRight);
    field_->setAccessibleName(accessibleName);
    field_->setFixedWidth(56);
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::editingFinished, this, &NumberEntry::commitText);
    line->addWidget(field_);
    auto *steps = new QVBoxLayout();
    steps->setSpacing(0);
    for (auto [button, arrow, by, name] :
         {std::tuple{up_, Qt::UpArrow, 1, QStringLiteral("Increment")},
          std::tuple{down_, Qt::DownArrow, -1, QStringLiteral("Decrement")}}) {
        button->setArrowType(arrow);
        button->setAutoRaise(true);
        button->setFixedSize(16, 12);
        // A click leaves the keyboard focus in the field.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(name + u' ' + accessibleName);
        connect(button, &QToolButton::clicked, this, [this, by = by] { step(by); });
        steps->addWidget(button);
    }
    line->addLayout(steps);
    setFocusProxy(field_);
}

void NumberEntry::setValue(qint64 value)
{
    value_ = value;
    // Text the operator is in the middle of typing is not overwritten; the stored value and the
    // step buttons still follow the new value.
    if (!field_->hasFocus() || !field_->isModified())
        field_->setText(QLocale().toString(value));
    up_->setEnabled(value < highest_);
    down_->setEnabled(value > lowest_);
}

void NumberEntry::setEmphasised(bool emphasised)
{
    QFont font = field_->font();
    font.setWeight(emphasised ? QFont::DemiBold : QFont::Normal);
    field_->setFont(font);
}

void NumberEntry::setFieldWidth(int width)
{
    field_->setFixedWidth(width);
}

void NumberEntry::take(qint64 value)
{
    const qint64 clamped = std::clamp(value, lowest_, highest_);
    // Cleared first, or `setValue` would take the text for unfinished typing. With a range of 1 to
    // 200 and a value of 200, typing 999 puts 200 back and emits nothing.
    field_->setModified(false);
    field_->setText(QLocale().toString(clamped));
    if (clamped != value_) {
        // Stored before the signal, so a slot reads the new value and may answer with a `setValue`
        // of its own.
        setValue(clamped);
        Q_EMIT committed(clamped);
    } else {
        setValue(clamped);
    }
}

void NumberEntry::commitText()
{
    // Leaving the field also finishes editing; without this test, merely tabbing through would
    // clamp a value shown from outside the range.
    if (!field_->isModified())
        return;
    bool ok = false;
    const qint64 typed = QLocale().toLongLong(field_->text().trimmed(), &ok);
    // Empty or unreadable text brings the last value back, with no signal.
    if (!ok) {
        field_->setModified(false);
        field_->setText(QLocale().toString(value_));
        return;
    }
    take(typed);
}

void NumberEntry::step(int by)
{
    // Clamped before stepping, so a shown 250 with a highest of 200 steps down to 199, not to 200.
    take(std::clamp(value_, lowest_, highest_) + by);
}

bool NumberEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The swallowed key never reaches the line edit, which then cannot report the end of
            // editing itself.
            commitText();
            return true; // the sheet's default button stays untouched
        case Qt::Key_Up:
            step(1);
            return true;
        case Qt::Key_Down:
            step(-1);
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_NumberEntry.cpp"
