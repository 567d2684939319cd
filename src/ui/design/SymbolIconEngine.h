#pragma once

#include "ui/design/SystemColor.h"

#include <QIconEngine>

// Draws a symbol in a named colour looked up each time the icon is drawn, so a button's icon
// follows a change of appearance without being set again.
class SymbolIconEngine : public QIconEngine {
public:
    SymbolIconEngine(const QString &symbolName, SystemColor tint);

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override;
    QIconEngine *clone() const override;
    QString key() const override;

private:
    QString symbolName_;
    SystemColor tint_;
};
