#include "ui/presets/LabelRowDelegate.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/presets/LabelBufferModel.h"

#include <QAbstractItemView>
#include <QAction>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

namespace {
constexpr int numberColumn = 32;
constexpr int gap = 12;
// 28 px at the default text size; the name's field grows with the text.
int rowHeight()
{
    return std::max(28, QFontMetrics(Font::vtBody()).height() + 12);
}
} // namespace

QRect LabelRowDelegate::revertRect(const QRect &row)
{
    return {row.right() - 26, row.top() + (row.height() - 18) / 2, 18, 18};
}

QRect LabelRowDelegate::fieldRect(const QRect &row)
{
    return {row.left() + 8 + numberColumn + gap, row.top() + 2, row.width() - numberColumn - gap - 44,
            row.height() - 4};
}

QSize LabelRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight()};
}

// The row as the list shows it: a row laid out before the scroll bar appeared reaches under it,
// where its reset button and the right side of its ring would be hidden.
QRect LabelRowDelegate::shownRow(const QStyleOptionViewItem &option)
{
    QRect row = option.rect;
    if (const auto *list = qobject_cast<const QAbstractItemView *>(option.widget))
        row.setRight(std::min(row.right(), list->viewport()->rect().right()));
    return row;
}

void LabelRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    painter->save();
    const QRect r = shownRow(option);
    if (FocusRing::shows(option))
        FocusRing::paint(*painter, QRectF(r).adjusted(1, 1, -1, -1), 6, DesignEnv::current());
    QFont number = Font::vtNumeric();
    number.setBold(true);
    painter->setFont(number);
    painter->setPen(SystemColors::current(SystemColor::secondaryLabel));
    painter->drawText(QRect(r.left() + 8, r.top(), numberColumn, r.height()),
                      Qt::AlignRight | Qt::AlignVCenter,
                      QString::number(index.data(LabelBufferModel::numberRole).toLongLong()));
    painter->setFont(Font::vtBody());
    const QString name = index.data().toString();
    const QRect field = fieldRect(r);
    painter->setPen(SystemColors::current(name.isEmpty() ? SystemColor::tertiaryLabel : SystemColor::label));
    painter->drawText(field, Qt::AlignLeft | Qt::AlignVCenter,
                      name.isEmpty()
                          ? QStringLiteral("Name")
                          : painter->fontMetrics().elidedText(name, Qt::ElideRight, field.width()));
    if (index.data(LabelBufferModel::changedRole).toBool())
        SymbolIcon::paint(*painter, revertRect(r), QStringLiteral("arrow.uturn.backward"),
                          SystemColors::current(SystemColor::secondaryLabel));
    painter->restore();
}

QWidget *LabelRowDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                        const QModelIndex &index) const
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(QStringLiteral("Name"));
    field->setAccessibleName(index.data(Qt::AccessibleTextRole).toString());
    field->setFrame(false);
    // Each keystroke reaches the buffer, so the revert button follows the typing.
    auto *self = const_cast<LabelRowDelegate *>(this);
    connect(field, &QLineEdit::textEdited, self, [self, field] { Q_EMIT self->commitData(field); });
    // The field covers the row's revert glyph while it is open and offers the same revert as a
    // button of its own, named for the name it brings back.
    auto *revert = new QAction(SymbolIcon::icon(QStringLiteral("arrow.uturn.backward")), QString(), field);
    revert->setObjectName(QStringLiteral("revert"));
    revert->setToolTip(QStringLiteral("Revert"));
    field->addAction(revert, QLineEdit::TrailingPosition);
    connect(revert, &QAction::triggered, self, [self, field, revert] {
        field->setText(revert->data().toString());
        Q_EMIT self->commitData(field);
    });
    return field;
}

void LabelRowDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *field = static_cast<QLineEdit *>(editor);
    if (field->text() != index.data().toString())
        field->setText(index.data().toString());
    if (auto *revert = field->findChild<QAction *>(QStringLiteral("revert"))) {
        const QString original = index.data(LabelBufferModel::originalRole).toString();
        revert->setData(original);
        revert->setText(QStringLiteral("Revert to ") + original);
        revert->setVisible(index.data(LabelBufferModel::changedRole).toBool());
    }
}

void LabelRowDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                    const QModelIndex &index) const
{
    model->setData(index, static_cast<QLineEdit *>(editor)->text(), Qt::EditRole);
}

void LabelRowDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &) const
{
    const QRect field = fieldRect(shownRow(option));
    editor->setGeometry(field.adjusted(0, 0, revertRect(shownRow(option)).right() - field.right(), 0));
}

bool LabelRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() == QEvent::ToolTip && index.data(LabelBufferModel::changedRole).toBool() &&
        revertRect(shownRow(option)).contains(event->pos())) {
        QToolTip::showText(event->globalPos(), QStringLiteral("Revert"), view);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

bool LabelRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease || !index.data(LabelBufferModel::changedRole).toBool())
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (!revertRect(shownRow(option)).contains(mouse->position().toPoint()))
        return false;
    model->setData(index, index.data(LabelBufferModel::originalRole), Qt::EditRole);
    return true;
}

#include "moc_LabelRowDelegate.cpp"
