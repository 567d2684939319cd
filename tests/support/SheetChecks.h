#pragma once

#include "support/ContrastProbe.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

// Checks every sheet and alert shown under a root shares: the row that ends a sheet and the symbol
// an alert shows.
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

} // namespace SheetChecks
