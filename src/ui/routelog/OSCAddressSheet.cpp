#include "ui/routelog/OSCAddressSheet.h"

#include "osc/OSCServer.h"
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
    rebuild();
}

void OSCAddressSheet::rebuild()
{
    copies_.clear();
    for (const OSCServer::AddressBookEntry &entry : server_.addressBook()) {
        auto *name = new QLabel(entry.name, list_);
        name->setTextFormat(Qt::PlainText);
        name->setFont(Font::vtBodyEmphasis());
        rows_->addWidget(name);
        if (entry.token) {
            const QString prefix = QStringLiteral("/vantrel/") + *entry.token + QLatin1Char('/');
            addRow(prefix + QStringLiteral("…"), prefix);
        } else {
            auto *none =
                new QLabel(QStringLiteral("No name form — the name has a character OSC does not allow in an "
                                          "address, or another device shares it."),
                           list_);
            vtFootnoteStyle(none);
            rows_->addWidget(none);
        }
        const QString id = QStringLiteral("/vantrel/") + entry.id.toString(QUuid::WithoutBraces).toUpper() +
            QLatin1Char('/');
        addRow(id + QStringLiteral("…"), id);
    }
    auto *footer =
        new QLabel(QStringLiteral("The name form follows a rename; the id form never changes. Numbers count "
                                  "as the panel shows them: output 1 is the first output."),
                   list_);
    vtFootnoteStyle(footer);
    rows_->addWidget(footer);
    rows_->addStretch();
}

void OSCAddressSheet::addRow(const QString &shown, const QString &copied)
{
    auto *row = new QWidget(list_);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *text = new QLabel(row);
    QFont mono = Font::vtSupport();
    mono.setFamily(DesignFonts::monospacedFamily());
    text->setFont(mono);
    text->setTextFormat(Qt::PlainText);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setText(text->fontMetrics().elidedText(shown, Qt::ElideMiddle, 380));
    line->addWidget(text, 1);
    auto *copy = new QToolButton(row);
    copy->setText(QStringLiteral("Copy"));
    copy->setAutoRaise(true);
    copy->setAccessibleName(QStringLiteral("Copy ") + copied);
    connect(copy, &QToolButton::clicked, this, [copied] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(copied);
    });
    line->addWidget(copy);
    rows_->addWidget(row);
    copies_ << copied;
}

#include "moc_OSCAddressSheet.cpp"
