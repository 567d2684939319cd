/*
 * Shows one block per entry of the server's address book and keeps the blocks in step with it.
 * follow() does the work: it runs once at construction and again on each connectionsChanged,
 * creates, updates and reorders blocks by device id, then deletes those no longer listed. Blocks
 * come from makeBlock() and their address lines from makeRow(); showRow() is the one place that
 * changes an address, so the label, the copied text and the button's property agree.
 */
#include "ui/routelog/OSCAddressSheet.h"

#include "osc/OSCServer.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

OSCAddressSheet::OSCAddressSheet(OSCServer &server, QWidget *parent)
    : QDialog(parent)
    , server_(server)
    , list_(new QWidget)
    , rows_(new QVBoxLayout(list_))
{
    setObjectName(QStringLiteral("oscAddressSheet"));
    setWindowTitle(QStringLiteral("OSC Addresses"));
    setWindowModality(Qt::WindowModal);
    setMinimumSize(520, 420);
    auto *column = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setWidget(list_);
    column->addWidget(scroll, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::AcceptRole);
    vtConfirmButton(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(buttons);

    auto *footer =
        new QLabel(QStringLiteral("The name form follows a rename; the id form never changes. Numbers count "
                                  "as the panel shows them: output 1 is the first output."),
                   list_);
    vtFootnoteStyle(footer);
    // The footer and the stretch go in first; follow() inserts the blocks at indexes counted from
    // 0, which keeps them above both.
    rows_->addWidget(footer);
    rows_->addStretch();
    // A server without a store still gets its list filled once below, but nothing then triggers a
    // later update.
    if (ConnectionStore *store = server_.store())
        connect(store, &ConnectionStore::connectionsChanged, this, &OSCAddressSheet::follow);
    follow();
}

QStringList OSCAddressSheet::copyTexts() const
{
    QStringList copies;
    // The hash has no order of its own, so the order shown comes from order_.
    for (const QUuid &id : order_) {
        // On a const hash operator[] returns a copy, whose life this reference extends to the end
        // of the turn.
        const Block &block = blocks_[id];
        // isHidden() tells whether the row itself was hidden, so the answer is right even while
        // the sheet is not on screen; isVisible() would be false then.
        if (!block.nameForm.row->isHidden())
            copies << block.nameForm.copied;
        copies << block.idForm.copied;
    }
    return copies;
}

// Each device keeps its block for as long as it is listed, so the Copy button that has the
// keyboard, or a selected address, stays where it is.
void OSCAddressSheet::follow()
{
    const QList<OSCServer::AddressBookEntry> book = server_.addressBook();
    QList<QUuid> order;
    for (const OSCServer::AddressBookEntry &entry : book) {
        order << entry.id;
        auto found = blocks_.find(entry.id);
        if (found == blocks_.end())
            found = blocks_.insert(entry.id, makeBlock());
        // This reference is good only until the next insert into the hash, which may move its
        // entries.
        Block &block = *found;
        if (block.name->text() != entry.name)
            block.name->setText(entry.name);
        block.nameForm.row->setVisible(entry.token.has_value());
        block.noNameForm->setVisible(!entry.token);
        if (entry.token)
            showRow(block.nameForm, QStringLiteral("/vantrel/") + *entry.token + QLatin1Char('/'));
        showRow(block.idForm,
                QStringLiteral("/vantrel/") + entry.id.toString(QUuid::WithoutBraces).toUpper() +
                    QLatin1Char('/'));
        const int at = int(order.size()) - 1;
        // A new block has index -1 and is simply inserted; one already in place is left alone.
        // With A and B shown and A gone from the book, B belongs at 0 but sits at 1, so it moves
        // ahead of A, which the loop below then deletes.
        if (rows_->indexOf(block.block) != at) {
            rows_->removeWidget(block.block);
            rows_->insertWidget(at, block.block);
        }
    }
    for (auto it = blocks_.begin(); it != blocks_.end();) {
        if (order.contains(it.key())) {
            ++it;
            continue;
        }
        // Deleting the outer widget also deletes the labels and rows parented to it and takes it
        // out of the layout. The pointers kept in the entry dangle from here on, so the entry is
        // erased at once.
        delete it->block;
        it = blocks_.erase(it);
    }
    order_ = order;
}

OSCAddressSheet::Block OSCAddressSheet::makeBlock()
{
    Block made;
    made.block = new QWidget(list_);
    auto *column = new QVBoxLayout(made.block);
    column->setContentsMargins(0, 0, 0, 0);
    made.name = new QLabel(made.block);
    made.name->setTextFormat(Qt::PlainText);
    made.name->setFont(Font::vtBodyEmphasis());
    column->addWidget(made.name);
    made.nameForm = makeRow(made.block);
    column->addWidget(made.nameForm.row);
    made.noNameForm = new QLabel(QStringLiteral("No name form — the name has a character OSC does not allow "
                                                "in an address, or another device shares it."),
                                 made.block);
    vtFootnoteStyle(made.noNameForm);
    column->addWidget(made.noNameForm);
    made.idForm = makeRow(made.block);
    column->addWidget(made.idForm.row);
    return made;
}

OSCAddressSheet::AddressRow OSCAddressSheet::makeRow(QWidget *parent)
{
    AddressRow made;
    made.row = new QWidget(parent);
    auto *line = new QHBoxLayout(made.row);
    line->setContentsMargins(0, 0, 0, 0);
    made.text = new QLabel(made.row);
    QFont mono = Font::vtSupport();
    mono.setFamily(DesignFonts::monospacedFamily());
    made.text->setFont(mono);
    made.text->setTextFormat(Qt::PlainText);
    made.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    line->addWidget(made.text, 1);
    made.copy = new QToolButton(made.row);
    made.copy->setText(QStringLiteral("Copy"));
    made.copy->setAutoRaise(true);
    // The button copies what it names now, also after a rename.
    QToolButton *copy = made.copy;
    connect(copy, &QToolButton::clicked, this, [copy] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(copy->property("address").toString());
    });
    line->addWidget(made.copy);
    return made;
}

void OSCAddressSheet::showRow(AddressRow &row, const QString &address)
{
    // Returning early leaves the label untouched, so a selection in it survives updates that do
    // not change this address.
    if (row.copied == address)
        return;
    row.copied = address;
    // The ellipsis marks that a command's path continues after the slash. It is for the eye only:
    // the copied text ends with the slash.
    const QString shown = address + QStringLiteral("…");
    row.text->setText(row.text->fontMetrics().elidedText(shown, Qt::ElideMiddle, 380));
    row.copy->setAccessibleName(QStringLiteral("Copy ") + address);
    // The click handler made in makeRow() reads this property when pressed, which is how a button
    // made once copies the current address.
    row.copy->setProperty("address", address);
}

#include "moc_OSCAddressSheet.cpp"
