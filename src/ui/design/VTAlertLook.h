#pragma once

#include "ui/design/SystemColor.h"

#include <QMessageBox>
#include <QObject>

#include <optional>

class QLabel;

// A message box as the design system's confirmation: the design's flat symbol for its kind in place
// of the platform's icon, its buttons without stock icons (the style says so), a destructive choice
// drawn in the fault colour, and room for its whole title in the window's title bar, which a window
// manager otherwise cuts in the middle.
class VTAlertLook : public QObject {
    Q_OBJECT
public:
    static void attach(QMessageBox *box);
    // The width the box keeps for its title: the title in the title bar's bold face, beside the
    // window manager's buttons.
    static int titleRoom(const QMessageBox &box);
    // The symbol and its colour drawn for a kind of alert; none for a box without an icon.
    struct Symbol {
        QString name;
        SystemColor tint;
    };
    static std::optional<Symbol> symbolFor(QMessageBox::Icon kind);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit VTAlertLook(QMessageBox *box);
    void apply(QMessageBox &box);
    void drawSymbol(QMessageBox &box);
    // The width the box's text takes on its lines as written.
    static int textRoom(const QLabel &text);
    static int wrapsPast(const QMessageBox &box);
};
