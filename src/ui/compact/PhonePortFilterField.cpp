/*
 * Joins a symbol, a frameless line edit and a clear button into one rounded search box, with the
 * line edit holding the only copy of the query. Typing, `setText` and the clear button all end in
 * the line edit's own change signal, which first brings the button and margins in step and then
 * passes the text on. A change of text size runs the same refresh but tells the caller nothing.
 */
#include "ui/compact/PhonePortFilterField.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TypeScale.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

PhonePortFilterField::PhonePortFilterField(const QString &placeholder, QWidget *parent)
    : QWidget(parent)
    , field_(new QLineEdit(this))
    , clear_(new QToolButton(this))
{
    setObjectName(QStringLiteral("phoneFilterField"));
    auto *row = new QHBoxLayout(this);
    row->setSpacing(8);
    row->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), Font::vtSupport().pixelSize(),
                                  SystemColor::secondaryLabel, this));
    field_->setFrame(false);
    field_->setPlaceholderText(placeholder);
    field_->setFont(Font::vtBody());
    field_->setAccessibleName(placeholder);
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The edit paints no background of its own, so the rounded fill from `paintEvent` shows
    // through.
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    row->addWidget(field_, 1);
    clear_->setObjectName(QStringLiteral("clearFilter"));
    clear_->setAutoRaise(true);
    clear_->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle.fill"), SystemColor::secondaryLabel));
    clear_->setAccessibleName(tr("Clear filter"));
    clear_->setToolTip(tr("Clear filter"));
    clear_->setFocusPolicy(Qt::TabFocus);
    row->addWidget(clear_);
    // Giving focus to this widget hands it to the line edit, so callers need not reach for the
    // inner field.
    setFocusProxy(field_);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString &text) {
        refresh();
        Q_EMIT textChanged(text);
    });
    // Clearing keeps the focus where it was.
    connect(clear_, &QToolButton::clicked, field_, &QLineEdit::clear);
    connect(&TypeScale::shared(), &TypeScale::changed, this, &PhonePortFilterField::refresh);
    // The first refresh has to come after the row layout exists, because it sets that layout's
    // margins.
    refresh();
}

QString PhonePortFilterField::text() const
{
    return field_->text();
}

void PhonePortFilterField::setText(const QString &text)
{
    // Setting equal text again would move the cursor to the end and drop the selection, so it is
    // skipped.
    if (text != field_->text())
        field_->setText(text);
}

int PhonePortFilterField::scaledHeight() const
{
    return int(std::ceil(TypeScale::shared().scaled(44, TextStyle::body)));
}

void PhonePortFilterField::refresh()
{
    // Emptiness is judged on the untrimmed text: a text of spaces can be cleared too.
    const bool empty = field_->text().isEmpty();
    clear_->setVisible(!empty);
    clear_->setFixedSize(44, scaledHeight());
    // The button, when shown, reaches the trailing edge, so the 10 of margin there goes away.
    layout()->setContentsMargins(10, 0, empty ? 10 : 0, 0);
    setMinimumHeight(scaledHeight());
    updateGeometry();
}

QSize PhonePortFilterField::sizeHint() const
{
    return {240, scaledHeight()};
}

QSize PhonePortFilterField::minimumSizeHint() const
{
    return {120, scaledHeight()};
}

void PhonePortFilterField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, DesignEnv::current().color(SystemColor::quaternaryLabel, 0.35));
}

void PhonePortFilterField::mousePressEvent(QMouseEvent *event)
{
    // Presses on the magnifier or the margins land here; those on the text go to the line edit
    // itself.
    field_->setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

#include "moc_PhonePortFilterField.cpp"
