#pragma once

#include <QDialog>
#include <QHash>
#include <QList>
#include <QUuid>

class OSCServer;
class QLabel;
class QToolButton;
class QVBoxLayout;

// The addresses by which OSC senders reach each device: its name form, when it has one, and its
// id form, each with a Copy button. The sheet follows the registry while it is open: a rename
// changes the name form in place, an added or removed device adds or removes its block.
class OSCAddressSheet : public QDialog {
    Q_OBJECT
public:
    explicit OSCAddressSheet(OSCServer &server, QWidget *parent = nullptr);
    // The copied texts, in order, for the tests.
    QStringList copyTexts() const;

private:
    struct AddressRow {
        QWidget *row = nullptr;
        QLabel *text = nullptr;
        QToolButton *copy = nullptr;
        QString copied;
    };
    struct Block {
        QWidget *block = nullptr;
        QLabel *name = nullptr;
        AddressRow nameForm;
        QLabel *noNameForm = nullptr;
        AddressRow idForm;
    };

    void follow();
    Block makeBlock();
    AddressRow makeRow(QWidget *parent);
    void showRow(AddressRow &row, const QString &address);

    OSCServer &server_;
    QWidget *list_;
    QVBoxLayout *rows_;
    QHash<QUuid, Block> blocks_;
    QList<QUuid> order_;
};
