/*
 * Shows the group's tile, name and size line, and swaps the name for a text field while the group
 * is being renamed. The page owns the rename state: the pencil begins it, typing updates the
 * draft, and Return or loss of focus commits it. Each of these steps except typing calls refresh,
 * which brings the widgets in line with what the page then reports.
 */
#include "ui/group/GroupHeader.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/group/DeviceGroupView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

GroupKindTile::GroupKindTile(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(28, 28);
    // The name beside it says what the group is.
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void GroupKindTile::set(const QString &symbol, const QColor &accent)
{
    // Setting the same symbol and colour again costs no repaint, so refresh can call this freely.
    if (symbol == symbol_ && accent == accent_)
        return;
    symbol_ = symbol;
    accent_ = accent;
    update();
}

void GroupKindTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    tile.addRoundedRect(QRectF(rect()), 7, 7);
    painter.fillPath(tile, VTColor::withAlpha(accent_, 0.14));
    // The icon is centred: 6.5 + 15 + 6.5 = 28, the side of the tile.
    SymbolIcon::paint(painter, QRectF(6.5, 6.5, 15, 15), symbol_, accent_);
}

GroupHeader::GroupHeader(DeviceGroupView &view, QWidget *parent)
    : QWidget(parent)
    , view_(view)
    , tile_(new GroupKindTile(this))
    , name_(new QLabel(this))
    , field_(new QLineEdit(this))
    , size_(new QLabel(this))
    , pencil_(new QToolButton(this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(11);
    row->addWidget(tile_, 0, Qt::AlignVCenter);
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    name_->setFont(Font::vtBodyEmphasis());
    name_->setTextFormat(Qt::PlainText);
    field_->setPlaceholderText(QStringLiteral("Group name"));
    field_->setFont(Font::vtBodyEmphasis());
    field_->setMaximumWidth(260);
    field_->setAccessibleName(QStringLiteral("Group name"));
    field_->hide();
    // The field's loss of focus is seen through this filter, so QLineEdit needs no subclass.
    field_->installEventFilter(this);
    size_->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(size_);
    // One short line: wrapping it under the name would break "Group of 4" from its noun.
    size_->setWordWrap(false);
    size_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    text->addWidget(name_);
    text->addWidget(field_);
    text->addWidget(size_);
    row->addLayout(text);
    pencil_->setAutoRaise(true);
    pencil_->setIcon(SymbolIcon::icon(QStringLiteral("pencil")));
    pencil_->setToolTip(QStringLiteral("Rename this group"));
    pencil_->setAccessibleName(QStringLiteral("Rename group"));
    pencil_->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(pencil_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    connect(pencil_, &QToolButton::clicked, this, [this] {
        view_.beginRename();
        refresh();
    });
    // textEdited fires for typing only, so the setText in refresh does not write the draft back to
    // the page.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString &text) { view_.setNameDraft(text); });
    connect(field_, &QLineEdit::returnPressed, this, [this] {
        view_.commitRename();
        refresh();
    });
}

bool GroupHeader::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == field_ && event->type() == QEvent::FocusOut) {
        // Any loss of focus commits, also when the window is deactivated. After Return, hiding the
        // focused field can bring a focus-out too, so commitRename has to tolerate being called
        // when the rename is already over.
        view_.commitRename();
        refresh();
    }
    // The event is passed on, so the field still handles its own focus change.
    return QWidget::eventFilter(watched, event);
}

void GroupHeader::refresh()
{
    tile_->set(view_.symbol(), view_.accent());
    name_->setText(view_.currentGroup().name);
    size_->setText(view_.sizeLine());
    const bool renaming = view_.isRenaming();
    // The draft is loaded only on the change into renaming; a refresh during typing would
    // otherwise reset the text and the selection. isHidden tells whether the field itself was
    // hidden, so the test also works while the whole page is not on screen.
    if (renaming && field_->isHidden()) {
        field_->setText(view_.nameDraft());
        name_->hide();
        pencil_->hide();
        field_->show();
        field_->setFocus(Qt::OtherFocusReason);
        field_->selectAll();
    } else if (!renaming && !field_->isHidden()) {
        field_->hide();
        name_->show();
        pencil_->show();
    }
}

#include "moc_GroupHeader.cpp"
