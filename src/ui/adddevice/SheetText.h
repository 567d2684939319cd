#pragma once

#include "core/AccentColor.h"
#include "ui/design/SystemColor.h"

#include <QColor>
#include <QString>

class QLabel;
class QPainter;
class QRectF;
class QWidget;

// The text pieces and the type icon the add-device screens share.
namespace SheetText {

// Plain text in a font, one colour that follows the appearance; wrapping or cut to one line.
QLabel *label(const QString &text, const QFont &font, SystemColor color, bool wraps, QWidget *parent);
// A section heading: the title over an optional footnote, read as one header.
QWidget *heading(const QString &title, const QString &note, QWidget *parent);
void setHeading(QWidget *heading, const QString &title, const QString &note);
// Recolours a label (status inks: online, warning, fault).
void colour(QLabel *label, SystemColor color);

// The concrete colour of a type's tint or an entry's own hue.
QColor tint(const AccentColor &accent);
// The type's symbol in its tint, centred in a 30-point square of the tint at 14 %.
void paintIcon(QPainter &painter, const QRectF &frame, const QString &symbol, const QColor &tint);

} // namespace SheetText

// The icon alone, as a widget (hidden from accessibility).
class TypeIconView : public QWidget {
    Q_OBJECT
public:
    TypeIconView(const QString &symbol, const QColor &tint, QWidget *parent = nullptr);
    void set(const QString &symbol, const QColor &tint);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString symbol_;
    QColor tint_;
};

// A hairline in the separator colour, its leading end inset.
class SheetDivider : public QWidget {
    Q_OBJECT
public:
    explicit SheetDivider(int inset, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int inset_;
};
