/*
 * Builds one row of a command list and keeps it in step with its command. The row holds its own
 * copy of the command; setCommand replaces that copy and then refreshes the labels, the warning
 * symbol and the send button from it. Clicks and menu choices change nothing here: they emit
 * signals carrying the current copy, and the receiver does the sending, editing, duplicating or
 * deleting.
 */
#include "ui/devices/CommandRow.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/devices/DeviceStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

CommandRow::CommandRow(const CustomCommand &command, QWidget *parent)
    : QWidget(parent)
    , command_(command)
{
    // Set once from the id and not touched by setCommand, so a row should keep showing the command
    // it was made for.
    setObjectName(QStringLiteral("command:") + command.id.toString(QUuid::WithoutBraces));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 7, 10, 7);
    row->setSpacing(10);
    send_ = new QPushButton(this);
    send_->setFlat(true);
    auto *label = new QVBoxLayout(send_);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(1);
    name_ = DeviceStyle::valueLabel(send_);
    name_->setFont(Font::vtBodyEmphasis());
    preview_ = DeviceStyle::valueLabel(send_);
    QFont mono = Font::vtFootnote();
    mono.setFamily(DesignFonts::monospacedFamily());
    preview_->setFont(mono);
    // A payload that does not encode shows the warning symbol before "Invalid".
    invalidMark_ = new SymbolView(QStringLiteral("exclamationmark.triangle"), QFontMetrics(mono).ascent(),
                                  VTColor::fault, send_);
    invalidMark_->setAccessibleName(QStringLiteral("Payload won't encode"));
    auto *previewLine = new QHBoxLayout;
    previewLine->setSpacing(4);
    previewLine->addWidget(invalidMark_);
    previewLine->addWidget(preview_, 1);
    // The labels and the symbol lie on top of the button, so they let the mouse through; a click
    // on the text then reaches the button as a click.
    for (QWidget *part : std::initializer_list<QWidget *>{name_, preview_, invalidMark_})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->addWidget(name_);
    label->addLayout(previewLine);
    // A push button takes its size hint from its own text and icon, not from a layout placed
    // inside it. Without this minimum the two lines could be cut off.
    send_->setMinimumHeight(label->sizeHint().height());
    row->addWidget(send_, 1);
    more_ = new QToolButton(this);
    more_->setAutoRaise(true);
    more_->setPopupMode(QToolButton::InstantPopup);
    more_->setIcon(SymbolIcon::icon(QStringLiteral("ellipsis"), SystemColor::tertiaryLabel));
    vtNoMenuIndicator(more_);
    auto *menu = new QMenu(more_);
    more_->setMenu(menu);
    // The actions are made anew at each opening and read command_ when triggered, so a choice
    // carries the latest copy even if setCommand ran while the menu was open.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        connect(menu->addAction(tr("Send")), &QAction::triggered, this,
                [this] { Q_EMIT sendRequested(command_); });
        connect(menu->addAction(tr("Edit…")), &QAction::triggered, this,
                [this] { Q_EMIT editRequested(command_); });
        connect(menu->addAction(tr("Duplicate")), &QAction::triggered, this,
                [this] { Q_EMIT duplicateRequested(command_); });
        menu->addSeparator();
        QAction *remove = menu->addAction(tr("Delete"));
        vtDestructiveAction(remove);
        connect(remove, &QAction::triggered, this, [this] { Q_EMIT deleteRequested(command_); });
    });
    row->addWidget(more_);
    connect(send_, &QPushButton::clicked, this, [this] { Q_EMIT sendRequested(command_); });
    // The row starts as disconnected: sending by the button stays disabled until a later
    // setCommand passes true.
    setCommand(command, false);
}

void CommandRow::setCommand(const CustomCommand &command, bool connected)
{
    command_ = command;
    // This one test drives the preview text, the symbol, the colour and the button, so they cannot
    // disagree.
    const bool encodes = command.wireBytes().has_value();
    DeviceStyle::setElided(name_, command.name);
    DeviceStyle::setElided(preview_, encodes ? command.previewDescription() : QStringLiteral("Invalid"));
    invalidMark_->setVisible(!encodes);
    DeviceStyle::tone(preview_, encodes ? SystemColor::tertiaryLabel : VTColor::fault, !encodes);
    preview_->setAccessibleName(encodes ? command.previewDescription() : QStringLiteral("Invalid"));
    send_->setAccessibleName(command.name);
    send_->setEnabled(connected && encodes);
    more_->setAccessibleName(QStringLiteral("More actions for ") + command.name);
}

void CommandRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // A pen one pixel wide is centred on its path. In a row 200 wide the path runs from 0.5 to
    // 199.5, so the stroke fills the outermost pixels instead of being clipped by half.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    painter.fillPath(shape, VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.21));
    painter.setPen(QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
    painter.drawPath(shape);
}

#include "moc_CommandRow.cpp"
