#pragma once

#include "ui/design/DesignEnv.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemedColor.h"
#include "ui/design/VTForeground.h"

#include <QColor>
#include <QObject>

#include <optional>

class QAbstractButton;
class QAction;
class QLabel;
class QMenu;
class QMessageBox;
class QPainter;
class QPushButton;
class QRectF;
class QWidget;

// A label showing a symbol drawn in a colour that follows the scheme. A later call on the same
// label replaces the earlier symbol.
class VTSymbolPixmap : public QObject {
    Q_OBJECT
public:
    VTSymbolPixmap(QLabel *label, const QString &symbol, int side, const ThemedColor &tint);

private:
    void apply();
    QLabel *label_;
    QString symbol_;
    int side_;
    ThemedColor tint_;
};
void vtSymbolPixmap(QLabel *label, const QString &symbol, int side, const ThemedColor &tint);
// The widget's text and glyphs in the ink of a status hue.
void vtStatusInk(QWidget *view, SystemColor hue);

// Secondary explanatory text: caption size, secondary label colour, wrapping onto as many lines as
// it needs without claiming its one-line width.
void vtFootnoteStyle(QLabel *label);
// Small legends: 9 px bold with 0.7 tracking, in the tint or else the tertiary label colour.
void vtLegendStyle(QLabel *label, std::optional<SystemColor> tint = std::nullopt);
// The confirming button of a sheet: Return presses it.
void vtConfirmButton(QPushButton *button);

// Names come from devices on the network and from the operator, and are shown as written.
// A menu item's or a button's text with its ampersands kept, none taken for a mnemonic mark.
QString vtLiteralMnemonics(QString text);
// Every text of a message box as plain text, so a name holding markup is not rendered. Call it
// once the informative text is set: the box makes that label on first use.
void vtPlainMessage(QMessageBox *box);

// The card look: a translucent control-background fill and a hairline border.
class VTCard : public QObject {
    Q_OBJECT
public:
    VTCard(QWidget *view, qreal radius);
    static void paint(QPainter &painter, const QRectF &rect, qreal radius, const DesignEnv &env);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qreal radius_;
};
void vtCard(QWidget *view, qreal radius);

// The window's background colour behind a view.
void routerBackdrop(QWidget *view);

// A shown network address the operator can select and copy from a context menu; the placeholders
// a device header shows instead of an address are left alone.
class CopyableAddress : public QObject {
    Q_OBJECT
public:
    CopyableAddress(QLabel *label, const QString &address);

    static bool isCopyable(const QString &address);
    QString address() const { return address_; }
    // The context menu's one command; none when the address is not copyable.
    QMenu *makeMenu(QWidget *parent) const;
    // The same menu for an address drawn by a view of its own (a painted list row).
    static QMenu *menuFor(const QString &address, QWidget *parent);

private:
    QString address_;
};
void vtCopyableAddress(QLabel *label, const QString &address);
// A line of text led by its symbol: a row holding the symbol, sized to the label's font and drawn
// in `colour`, then the label. Show or hide the row, not the label.
QWidget *vtSymbolLine(const QString &symbol, QLabel *label, SystemColor colour);

// The button look of the device views' stand-alone actions. Prominent: accent fill with a white
// label; plain: the bordered button with its label in the tint (the accent unless given). Applied
// to a button, or to every button inside a widget.
void vtGlassButtonStyle(QWidget *view, bool prominent, std::optional<SystemColor> tint = std::nullopt);
// The fill of a prominent button in `tint`: the tint taken just dark enough (or light enough) that
// its white label reads.
QColor vtProminentFill(const QColor &tint);
// A chosen row's fill: the accent, deepened just enough that the dimmest white text a chosen row
// carries (its hints, at 0.7) reads at the text contrast on it, with room for the thin strokes of
// small type.
QColor vtChosenFill();
// The label of a plain bordered button in `hue`: the hue taken just far enough from the scheme's
// button fill to be read on it.
QColor vtTintedLabel(const QColor &hue);
// The prominent look in a colour of the view's own (a device's accent): the fill taken just dark
// enough (or light enough) that its white label reads.
void vtFilledButton(QAbstractButton *button, const QColor &tint);
// A button whose action destroys something (delete, remove, erase, clear): its label in the fault
// colour, as readable on its fill as any label.
void vtDestructiveButton(QAbstractButton *button);
// A menu item whose action destroys something, worded in the fault colour.
void vtDestructiveAction(QAction *action);
// Whether a button or menu action was marked as destroying something.
bool vtIsDestructive(const QObject *control);
// A menu button whose view draws its own menu mark, so the style adds no chevron.
void vtNoMenuIndicator(QAbstractButton *button);
