#pragma once

#include "core/RouterConnection.h"
#include "ui/adddevice/ReceiptLines.h"

#include <QColor>

#include <optional>

#include <QPointer>
#include <QWidget>

class ConnectionStore;
class IdentifyButton;
class QLabel;
class QLineEdit;
class QPushButton;
class SymbolView;
class TypeIconView;

// One landed device on the receipt: its name to edit in place, what and where it is, its
// connection word and identity, and Remove (with Identify for a connected HyperDeck).
class ReceiptRow : public QWidget {
    Q_OBJECT
public:
    ReceiptRow(ConnectionStore &store, const RouterConnection &entry, QWidget *parent = nullptr);

    // Redraws from the entry as the store holds it now and from its controller; the typed name,
    // while one is pending, is kept.
    void refresh(const RouterConnection &entry);
    // Drops the typed name and shows the saved one.
    void revert(const RouterConnection &entry);
    const RouterConnection &entry() const { return entry_; }
    QLineEdit *nameField() const { return name_; }
    QLabel *hardwareLabel() const { return hardware_; }
    QLabel *statusLabel() const { return status_; }
    QLabel *identityLabel() const { return identity_; }
    QPushButton *identityButton() const { return identityButton_; }
    QPushButton *removeButton() const { return remove_; }
    QWidget *identifyButton() const;

Q_SIGNALS:
    // Return in the name field.
    void nameCommitted(const QUuid &id);
    void nameEdited(const QUuid &id, const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the row draws, to tell a real change from a redraw of the same.
    struct Shown {
        QString symbol;
        QColor tint;
        QString name;
        QString hardware;
        QString status;
        ReceiptLines::Identity identity;
        bool identifies = false;
        bool operator==(const Shown &) const = default;
    };

    ConnectionStore &store_;
    RouterConnection entry_;
    TypeIconView *icon_;
    QLineEdit *name_;
    QLabel *hardware_;
    QLabel *status_;
    SymbolView *identitySymbol_;
    QLabel *identity_;
    QPushButton *identityButton_;
    QWidget *trailing_;
    QPointer<IdentifyButton> identify_;
    QPushButton *remove_;
    bool pending_ = false;
    std::optional<Shown> shown_;
};
