#pragma once

#include "ui/design/VTElidedLabel.h"
#include "ui/design/WrapLabel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionToolButton>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

// What a view shows the operator is shown whole: no label or button draws its text cut short
// (elided, clipped at a side or at its foot) or its icon clipped, and no picker stands empty
// without a word on why. Read from the widgets as they are laid out, over every widget of a
// window, so a label or button added tomorrow is read too.
namespace CutTextChecks {

inline QString describe(const QWidget *widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        text += QStringLiteral(" \"%1\"").arg(label->text());
    else if (const auto *button = qobject_cast<const QAbstractButton *>(widget);
             button && !button->text().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(button->text());
    if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" [%1]").arg(widget->accessibleName());
    return text + QStringLiteral(" %1 px wide").arg(widget->width());
}

inline bool shown(const QWidget *widget)
{
    return widget->isVisible() && !widget->size().isEmpty();
}

inline QString plainText(const QLabel *label)
{
    if (label->textFormat() == Qt::PlainText ||
        (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// Why a label shows less than its text, or nothing when it shows it all.
inline QString labelCut(const QLabel *label)
{
    // A path or an address is cut at its head or middle by design, its end kept in view.
    if (const auto *elided = qobject_cast<const VTElidedLabel *>(label))
        return elided->isCut() && elided->text().endsWith(QChar(0x2026)) ? QStringLiteral("is elided")
                                                                         : QString();
    if (!label->pixmap().isNull() || label->text().trimmed().isEmpty())
        return {};
    const QRect room = label->contentsRect();
    const QFontMetrics metrics(label->font());
    if (const auto *wrap = dynamic_cast<const WrapLabel *>(label)) {
        const QStringList lines = wrap->lines(room.width());
        if (wrap->shownLines(room.width()) != lines)
            return QStringLiteral("cuts its last line");
        for (const QString &line : lines) {
            if (metrics.horizontalAdvance(line) > room.width() + 1)
                return QStringLiteral("cuts \"%1\" at its side").arg(line);
        }
        if (wrap->heightForWidth(label->width()) > label->height() + 1)
            return QStringLiteral("cuts its foot");
        return {};
    }
    if (label->wordWrap()) {
        if (label->heightForWidth(label->width()) > label->height() + 1)
            return QStringLiteral("cuts its foot");
        return {};
    }
    const QString text = plainText(label);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    if (widest > room.width() + 1)
        return QStringLiteral("is clipped at its side");
    return {};
}

// The room a standard button draws its text and icon in, and the room they take.
inline QString buttonCut(const QAbstractButton *button)
{
    const QString className = QString::fromLatin1(button->metaObject()->className());
    const QString text = QString(button->text()).remove(QLatin1Char('&'));
    const bool hasIcon = !button->icon().isNull();
    if (text.isEmpty() && !hasIcon)
        return {};
    const QFontMetrics metrics(button->font());
    const int textWidth = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    QRect room;
    int need = 0;
    if (className == QLatin1String("QPushButton")) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        if (static_cast<const QPushButton *>(button)->isFlat())
            option.features |= QStyleOptionButton::Flat;
        room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        need = textWidth + (hasIcon ? button->iconSize().width() + (text.isEmpty() ? 0 : 4) : 0);
    } else if (className == QLatin1String("QToolButton")) {
        const auto *tool = static_cast<const QToolButton *>(button);
        QStyleOptionToolButton option;
        option.initFrom(tool);
        room = button->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, tool);
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, tool);
        room.adjust(margin / 2, 0, -margin / 2, 0);
        const bool showsText = tool->toolButtonStyle() != Qt::ToolButtonIconOnly || !hasIcon;
        const bool showsIcon = tool->toolButtonStyle() != Qt::ToolButtonTextOnly && hasIcon;
        const bool beside = tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon;
        need = (showsText ? textWidth : 0) + (showsIcon ? tool->iconSize().width() : 0) +
            (showsText && showsIcon && beside ? 4 : 0);
        if (showsIcon && !beside)
            need = std::max(showsText ? textWidth : 0, tool->iconSize().width());
    } else if (className == QLatin1String("QCheckBox") || className == QLatin1String("QRadioButton")) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = text;
        const bool check = className == QLatin1String("QCheckBox");
        room = button->style()->subElementRect(
            check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &option, button);
        need = textWidth + (hasIcon ? button->iconSize().width() + 4 : 0);
    } else {
        // A button of our own draws and fits its own text.
        return {};
    }
    if (need > room.width() + 1)
        return hasIcon && text.isEmpty() ? QStringLiteral("clips its icon")
                                         : QStringLiteral("clips its text");
    return {};
}

// A field's hint is read whole whether or not the field holds text now: the field elides a hint
// wider than the room it types in.
inline QString placeholderCut(const QLineEdit *field)
{
    if (field->placeholderText().isEmpty())
        return {};
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const QMargins margins = field->textMargins();
    // The field's own margin on each side of its text.
    const int room = contents.width() - margins.left() - margins.right() - 4;
    if (field->fontMetrics().horizontalAdvance(field->placeholderText()) > room + 1)
        return QStringLiteral("cuts its hint \"%1\"").arg(field->placeholderText());
    return {};
}

// Every text, field hint and icon of `root` shown cut, and every picker standing empty without a
// word, one line each.
inline QStringList cutParts(const QWidget *root)
{
    QStringList found;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        // A label squeezed to nothing shows none of its text: it is read, not passed over.
        const bool label = qobject_cast<const QLabel *>(widget) != nullptr;
        if (!(label ? widget->isVisible() : shown(widget)) || widget->window() != root->window())
            continue;
        QString why;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            why = labelCut(label);
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            why = buttonCut(button);
        else if (const auto *field = qobject_cast<const QLineEdit *>(widget))
            why = placeholderCut(field);
        else if (const auto *picker = qobject_cast<const QComboBox *>(widget); picker &&
                 !picker->isEditable() && picker->currentIndex() < 0 && picker->placeholderText().isEmpty())
            why = QStringLiteral("shows nothing and says nothing");
        if (!why.isEmpty())
            found << describe(widget) + QLatin1Char(' ') + why;
    }
    return found;
}

inline void expectNothingCut(const QWidget *root, const QString &where)
{
    // Read as laid out: a window just shown may still have its layout to do.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const QString &cut : cutParts(root))
        ADD_FAILURE() << where.toStdString() << ": " << cut.toStdString();
}

} // namespace CutTextChecks
