#include "ui/design/RouterCard.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

RouterCard::RouterCard(QWidget *label, QWidget *content, double spacing, QWidget *parent)
    : QWidget(parent)
    , label_(label)
    , content_(content)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(static_cast<int>(spacing));
    label->setFont(Font::vtSection());
    followAppearance(label, [label] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, SystemColors::current(SystemColor::label));
        label->setPalette(palette);
    });
    layout->addWidget(label);
    layout->addWidget(content, 1);
}

void RouterCard::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    // A repaint that stays clear of the border and the rounded corners (a ticking readout in
    // the card) is the card's flat fill: no curve to rasterise, no border to stroke.
    const QRect touched = event->region().boundingRect();
    if (rect().adjusted(2, 14, -2, -14).contains(touched) ||
        rect().adjusted(14, 2, -14, -2).contains(touched)) {
        painter.fillRect(touched, env.color(SystemColor::controlBackground, 0.55));
        return;
    }
    VTCard::paint(painter, QRectF(rect()), 14, env);
}

CardLabel::CardLabel(const QString &title, const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , title_(new QLabel(title, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = new SymbolView(symbol, 12, SystemColor::secondaryLabel, this);
    icon->setFrameWidth(18);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    title_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(title_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    setAccessibleName(title);
}

#include "moc_RouterCard.cpp"
