#include "ui/panel/RoutingSearchFields.h"

#include "control/RouterController.h"
#include "ui/panel/PortSearchField.h"

#include <QApplication>
#include <QHBoxLayout>

RoutingSearchFields::RoutingSearchFields(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , sources_(new PortSearchField(PortKind::source, this))
    , destinations_(new PortSearchField(PortKind::destination, this))
{
    setObjectName(QStringLiteral("routingSearchFields"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(sources_);
    row->addWidget(destinations_);
    connect(sources_, &QLineEdit::textEdited, this,
            [this](const QString &text) { controller_.setSourceSearch(text); });
    connect(destinations_, &QLineEdit::textEdited, this,
            [this](const QString &text) { controller_.setDestinationSearch(text); });
    connect(&controller_, &RouterController::changed, this, &RoutingSearchFields::refresh);
    refresh();
}

bool RoutingSearchFields::hasSearchFocus() const
{
    const QWidget *focus = QApplication::focusWidget();
    return focus && (focus == sources_ || focus == destinations_);
}

void RoutingSearchFields::refresh()
{
    // The controller's text wins; a field being typed in already shows it.
    if (sources_->text() != controller_.sourceSearch())
        sources_->setText(controller_.sourceSearch());
    if (destinations_->text() != controller_.destinationSearch())
        destinations_->setText(controller_.destinationSearch());
}

#include "moc_RoutingSearchFields.cpp"
