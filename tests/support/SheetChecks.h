#pragma once

#include "support/ContrastProbe.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

// Checks every sheet, alert and field shown under a root shares: the row that ends a sheet, the
// symbol an alert shows and the surface a plain field sits on.
namespace SheetChecks {

inline QList<QDialog *> dialogsUnder(QWidget *root)
{
    QList<QDialog *> dialogs = root->findChildren<QDialog *>();
    if (auto *dialog = qobject_cast<QDialog *>(root))
        dialogs.prepend(dialog);
    return dialogs;
}

// The button that confirms a sheet: its default button, or what its button box accepts with.
inline bool confirms(QPushButton *button)
{
    if (button->isDefault())
        return true;
    const auto *box = qobject_cast<QDialogButtonBox *>(button->parentWidget());
    return box && box->buttonRole(button) == QDialogButtonBox::AcceptRole;
}

// In a sheet's closing row, Cancel comes first and the button that confirms stands after it.
// Gives the number of such rows read.
inline int expectCancelBeforeConfirm(QWidget *root)
{
    int read = 0;
    for (QDialog *dialog : dialogsUnder(root)) {
        if (!dialog->isVisible() || qobject_cast<QMessageBox *>(dialog))
            continue;
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        for (QPushButton *cancel : buttons) {
            if (!cancel->isVisible() || cancel->text().remove(u'&') != u"Cancel")
                continue;
            const QRect cancelAt(cancel->mapTo(dialog, QPoint()), cancel->size());
            for (QPushButton *other : buttons) {
                const QRect otherAt(other->mapTo(dialog, QPoint()), other->size());
                if (other == cancel || !other->isVisible() || !confirms(other) ||
                    std::abs(otherAt.center().y() - cancelAt.center().y()) > 4)
                    continue;
                ++read;
                EXPECT_GT(otherAt.left(), cancelAt.right())
                    << dialog->windowTitle().toStdString() << ": " << other->text().toStdString()
                    << " stands before Cancel";
            }
        }
    }
    return read;
}

// An alert shows the design's flat symbol, one colour on clear, never the platform's shaded icon.
inline void expectNoPlatformAlertIcons(QWidget *root)
{
    for (QDialog *dialog : dialogsUnder(root)) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box || !box->isVisible())
            continue;
        const auto *icon = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
        if (!icon || !icon->isVisible() || icon->pixmap().isNull())
            continue;
        EXPECT_TRUE(ContrastProbe::flatInk(icon->pixmap().toImage()).has_value())
            << box->windowTitle().toStdString() << " shows a shaded icon";
    }
}

// The colour most pixels of a band `width` wide just outside `area` have: the surface around it.
inline QColor surfaceAround(const QImage &shot, const QRect &area, int width = 3)
{
    QHash<QRgb, int> counts;
    const QRect outer = area.adjusted(-width, -width, width, width) & shot.rect();
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!area.contains(x, y))
                ++counts[shot.pixel(x, y)];
    QRgb common = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            std::tie(common, most) = std::pair(it.key(), it.value());
    return QColor::fromRgb(common);
}

// A field without a border draws no box either: its inside is the surface it sits on. Gives the
// number of plain fields read.
inline int expectPlainFieldsUnfilled(QWidget *root)
{
    int read = 0;
    QImage shot;
    for (QLineEdit *field : root->findChildren<QLineEdit *>()) {
        if (field->hasFrame() || !field->isVisible() || field->width() < 16)
            continue;
        if (shot.isNull())
            shot = root->grab().toImage();
        ++read;
        const QRect area(field->mapTo(root, QPoint()), field->size());
        const QColor inside = ContrastProbe::commonColour(shot, area);
        const QColor around = surfaceAround(shot, area);
        EXPECT_LT(Contrast::ratio(inside, around), 1.05)
            << field->accessibleName().toStdString() << " is a box of " << inside.name().toStdString()
            << " on " << around.name().toStdString();
    }
    return read;
}

} // namespace SheetChecks
