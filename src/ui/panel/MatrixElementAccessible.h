#pragma once

#include "ui/design/MatrixChrome.h"

#include <QAccessibleInterface>
#include <QPointer>

#include <optional>

class CrosspointMatrixView;

// One piece of the crosspoint matrix as assistive technology sees it: a crosspoint, the
// keyboard's crosspoint (in the drawn form, whose cells are not elements of their own), a source
// header, a destination header or a row's lock button. It reads its names and state from the view
// whenever asked, so a route change needs no rebuild, and acts through the view as a click would.
class MatrixElementAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    enum class Kind { cell, cursorCell, sourceHeader, destinationHeader, lockButton };

    // `column` and `row` place a cell; a header or a lock button uses the one of its own axis.
    MatrixElementAccessible(CrosspointMatrixView *view, Kind kind, int column, int row);

    // The named actions of a source header, and of a destination header besides its press.
    static QString routeAction();
    static QString renameAction();

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override;
    QRect rect() const override;
    void setText(QAccessible::Text, const QString &) override { }
    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &name) override;
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    // The crosspoint a cell element stands for: its own, or the keyboard's.
    std::optional<MatrixHover> cell() const;
    QString name() const;
    QString value() const;
    QString destinationValue() const;

    QPointer<CrosspointMatrixView> view_;
    Kind kind_;
    int column_;
    int row_;
};
