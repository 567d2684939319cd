/*
 * Wraps a frameless line edit in a painted, rounded search box. Text changes, typed or set by
 * code, run through one connection that shows or hides the clear button and passes the text on.
 * The inner field holds the keyboard focus while the outer widget paints the ring, so an event
 * filter tells the outer one when to repaint.
 */
#include "ui/adddevice/SearchField.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

SearchField::SearchField(QWidget *parent)
    : QWidget(parent)
    , field_(new QLineEdit(this))
    , clear_(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(8);
    row->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), 15, SystemColor::secondaryLabel, this));
    field_->setFrame(false);
    field_->setPlaceholderText(QStringLiteral("Search devices, types and camera models"));
    field_->setAccessibleName(QStringLiteral("Search"));
    field_->setFont(Font::vtBody());
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; }"));
    row->addWidget(field_, 1);
    // Giving the search focus puts the cursor in the field.
    setFocusProxy(field_);
    field_->installEventFilter(this);
    clear_->setIcon(SymbolIcon::icon(QStringLiteral("xmark.circle.fill"), SystemColor::tertiaryLabel));
    clear_->setAutoRaise(true);
    clear_->setAccessibleName(QStringLiteral("Clear search"));
    clear_->setToolTip(QStringLiteral("Clear search"));
    clear_->hide();
    row->addWidget(clear_);
    // Clearing goes through the field, so the handler below hides the button and emits the empty
    // text.
    connect(clear_, &QToolButton::clicked, field_, &QLineEdit::clear);
    // textChanged also fires for setText(), so listeners hear of a search set by code; setting the
    // same text again emits nothing.
    connect(field_, &QLineEdit::textChanged, this, [this](const QString &text) {
        clear_->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
}

QString SearchField::text() const
{
    return field_->text();
}

void SearchField::setText(const QString &text)
{
    field_->setText(text);
}

void SearchField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    QPainterPath shape;
    // A one-pixel pen is centred on its path. Half a pixel in, the left edge at 0.5 covers 0 to 1,
    // inside the widget and on whole pixels.
    const QRectF inner = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    shape.addRoundedRect(inner, 10, 10);
    painter.fillPath(shape, env.color(SystemColor::quaternaryLabel, 0.35));
    painter.setPen(QPen(env.color(SystemColor::separator, 0.7), 1));
    painter.drawPath(shape);
    // Painted last, so the ring lies over the border.
    if (field_->hasFocus())
        FocusRing::paint(painter, QRectF(rect()), 10, env);
}

// The field draws no frame of its own: the ring around the whole search shows the keyboard there.
bool SearchField::eventFilter(QObject *watched, QEvent *event)
{
    // update() only schedules the painting, so hasFocus() is read after the focus has settled. The
    // event is not consumed and still reaches the field.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update();
    return QWidget::eventFilter(watched, event);
}

#include "moc_SearchField.cpp"
