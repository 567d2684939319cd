#pragma once

#include "ui/design/SystemColor.h"

#include <QFont>
#include <QString>

#include <optional>

class QDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The small pieces the deck panel's cards share: dividers, footnotes and icon buttons.
namespace DeckStyle {
QFrame *divider(QWidget *parent);
// Plain text in the footnote font and the given colour, wrapping as it needs.
QLabel *footnote(const QString &text, SystemColor color, QWidget *parent);
// A borderless icon-only button of at least 28 × 28, named `title`.
QToolButton *iconButton(const QString &symbol, const QString &title, QWidget *parent,
                        std::optional<SystemColor> tint = std::nullopt);
// Sets a widget's text colour, a label colour as it is and a status hue as its ink, only when
// the hue changes.
void setInk(QWidget *widget, SystemColor hue);
// Deck text shown as it is, never read as markup.
QLabel *plain(const QString &text, QWidget *parent);
// A field in plain style: no border and no box of its own, its text on the surface it sits on,
// trailing-aligned like the values of the rows around it.
void plainField(QLineEdit *field);
// The font in its monospaced variant, at the same size.
QFont monospaced(QFont base);
// The frame of a deck sheet: its title and Done (which accepts) over a scrolling form. Gives the
// form's layout, and the Done button through `done`.
QVBoxLayout *sheetFrame(QDialog *sheet, const QString &title, QPushButton **done);
// The port speed a deck's model is rated for, with the note that it is not a reading: the deck's
// protocol reports no link speed, so the figure comes from the built-in model table.
QWidget *ratedLinkSpeed(const QString &portDescription, QWidget *parent);
// Sets a label's plain text only when it differs, so an unchanged redraw costs nothing.
void setText(QLabel *label, const QString &text);
} // namespace DeckStyle
