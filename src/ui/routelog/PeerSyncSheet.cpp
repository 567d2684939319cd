#include "ui/routelog/PeerSyncSheet.h"

#include "registry/ConnectionStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/Spinner.h"
#include "ui/design/VTColor.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString part(qint64 count, const QString &word)
{
    return QString::number(count) + QLatin1Char(' ') + word + (count == 1 ? QString() : QStringLiteral("s"));
}

// A spinner with its words beside it: work that has no end the sheet can promise.
QWidget *busyLine(int side, QLabel *words, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(new Spinner(side, line), 0, Qt::AlignVCenter);
    words->setParent(line);
    row->addWidget(words, 1);
    return line;
}
// One result of the sheet: its symbol and its sentence, both in the status ink; hidden until set.
QWidget *resultLine(QLabel *words, const QString &symbol, SystemColor hue, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *mark = new QLabel(line);
    mark->setObjectName(symbol);
    vtSymbolPixmap(mark, symbol, 14, ThemedColor::ink(hue));
    row->addWidget(mark, 0, Qt::AlignTop);
    words->setParent(line);
    words->setTextFormat(Qt::PlainText);
    words->setWordWrap(true);
    vtStatusInk(words, hue);
    row->addWidget(words, 1);
    line->hide();
    return line;
}
} // namespace

PeerSyncSheet::PeerSyncSheet(PeerSync &sync, ConnectionStore &store, Preview preview, QWidget *parent)
    : QDialog(parent)
    , sync_(sync)
    , store_(store)
    , makePreview_(std::move(preview))
    , list_(new QWidget)
    , rows_(new KeyedRows(
          -1, false, [this](const QString &id, QWidget *parent) { return peerRow(id, parent); }, list_))
    , imported_(new QLabel)
    , failure_(new QLabel)
{
    setObjectName(QStringLiteral("peerSyncSheet"));
    setWindowTitle(QStringLiteral("Copy From Another Vantrel"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(520, 420);
    auto *column = new QVBoxLayout(this);
    auto *section = new QGroupBox(QStringLiteral("On this network"), this);
    auto *sectionColumn = new QVBoxLayout(section);
    auto *listColumn = new QVBoxLayout(list_);
    listColumn->setContentsMargins(0, 0, 0, 0);
    auto *words = new QLabel(QStringLiteral("Looking for other Vantrels on this network…"));
    vtForeground(words, ThemedColor(SystemColor::secondaryLabel));
    looking_ = busyLine(16, words, list_);
    looking_->setObjectName(QStringLiteral("peerLooking"));
    listColumn->addWidget(looking_);
    listColumn->addWidget(rows_);
    sectionColumn->addWidget(list_);
    auto *footer =
        new QLabel(QStringLiteral("Nothing is copied until the other Vantrel's operator allows it, and "
                                  "nothing here can change their setup — this only asks. What arrives is "
                                  "added to what you already have; nothing is replaced or deleted."),
                   section);
    vtFootnoteStyle(footer);
    sectionColumn->addWidget(footer);
    column->addWidget(section);
    importedRow_ = resultLine(imported_, QStringLiteral("checkmark.circle"), VTColor::online, this);
    failureRow_ = resultLine(failure_, QStringLiteral("exclamationmark.triangle"), VTColor::warning, this);
    column->addWidget(importedRow_);
    column->addWidget(failureRow_);
    imported_->setObjectName(QStringLiteral("peerImported"));
    failure_->setObjectName(QStringLiteral("peerFailure"));
    column->addStretch();
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::AcceptRole);
    vtConfirmButton(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(buttons);
    connect(&sync_, &PeerSync::peersChanged, this, &PeerSyncSheet::refresh);
    sync_.startBrowsing();
    refresh();
}

PeerSyncSheet::~PeerSyncSheet()
{
    *alive_ = false;
}

void PeerSyncSheet::done(int result)
{
    *alive_ = false;
    sync_.setBrowsingForSheet(false);
    sync_.stopBrowsingIfIdle();
    QDialog::done(result);
}

QString PeerSyncSheet::summary(const PeerWire::Counts &counts)
{
    if (counts.isEmpty())
        return QStringLiteral("nothing to copy");
    QStringList parts;
    if (counts.panels > 0)
        parts << part(counts.panels, QStringLiteral("panel"));
    if (counts.salvos > 0)
        parts << part(counts.salvos, QStringLiteral("preset"));
    if (counts.labels > 0)
        parts << part(counts.labels, QStringLiteral("label set"));
    if (counts.devices > 0)
        parts << part(counts.devices, QStringLiteral("device"));
    if (counts.groups > 0)
        parts << part(counts.groups, QStringLiteral("group"));
    return parts.join(QStringLiteral(" · "));
}

QString PeerSyncSheet::importedLine() const
{
    return importedRow_->isHidden() ? QString() : imported_->text();
}

QString PeerSyncSheet::failureLine() const
{
    return failureRow_->isHidden() ? QString() : failure_->text();
}

// A row per copy found, kept while it is listed: a new offer, or the pressed copy waiting, updates
// the row in place, so the pressed button is never deleted inside its own click.
void PeerSyncSheet::refresh()
{
    const QList<PeerSync::Peer> &peers = sync_.peers();
    looking_->setVisible(peers.isEmpty());
    QStringList ids;
    for (const PeerSync::Peer &peer : peers)
        ids.append(peer.id);
    rows_->setKeys(ids);
}

KeyedRows::Row PeerSyncSheet::peerRow(const QString &id, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto *icon = new QLabel(row);
    vtSymbolPixmap(icon, QStringLiteral("desktopcomputer"), 20, SystemColor::accent);
    line->addWidget(icon);
    auto *texts = new QVBoxLayout;
    // The name alone proves nothing: anyone can advertise it, so where it answers from is shown.
    auto *name = new QLabel(row);
    name->setTextFormat(Qt::PlainText);
    name->setFont(Font::vtBodyEmphasis());
    texts->addWidget(name);
    auto *offer = new QLabel(row);
    offer->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(offer);
    texts->addWidget(offer);
    auto *askingWords = new QLabel(QStringLiteral("asking…"));
    askingWords->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(askingWords);
    QWidget *asking = busyLine(10, askingWords, row);
    asking->setObjectName(QStringLiteral("peerAsking"));
    texts->addWidget(asking);
    line->addLayout(texts, 1);
    auto *waiting = new Spinner(16, row);
    waiting->setObjectName(QStringLiteral("peerWaiting"));
    line->addWidget(waiting);
    auto *copy = new QPushButton(QStringLiteral("Copy From"), row);
    connect(copy, &QPushButton::clicked, this, [this, id] {
        if (const std::optional<PeerSync::Peer> peer = sync_.peer(id))
            pull(*peer);
    });
    line->addWidget(copy);
    return {row, [=, this] {
                const std::optional<PeerSync::Peer> peer = sync_.peer(id);
                if (!peer)
                    return;
                row->setAccessibleName(peer->machineName);
                name->setText(peer->nameAndAddress());
                if (peer->counts)
                    offer->setText(summary(*peer->counts));
                offer->setVisible(peer->counts.has_value());
                asking->setVisible(!peer->counts);
                const bool pulled = pulling_ && pulling_->id == id;
                waiting->setVisible(pulled);
                copy->setVisible(!pulled);
                copy->setAccessibleName(QStringLiteral("Copy From ") + peer->machineName);
                copy->setEnabled(!pulling_ && !(peer->counts && peer->counts->isEmpty()));
            }};
}

void PeerSyncSheet::pull(const PeerSync::Peer &peer)
{
    failureRow_->hide();
    pulling_ = peer;
    refresh();
    sync_.requestArchive(peer, [this, alive = alive_, peer](std::optional<ConfigArchive> archive) {
        if (!*alive)
            return;
        pulling_.reset();
        // Named with the address it answered from, as now known.
        const QString from = sync_.peer(peer.id).value_or(peer).nameAndAddress();
        if (archive) {
            pending_ = archive;
            pendingFrom_ = from;
            previewDialog_ = makePreview_ ? makePreview_(*archive, from, this) : nullptr;
            if (previewDialog_) {
                previewDialog_->setAttribute(Qt::WA_DeleteOnClose);
                // Any closing of the preview that did not import leaves nothing pending.
                connect(previewDialog_, &QDialog::finished, this, [this] {
                    if (pending_)
                        finishPreview(std::nullopt);
                });
                previewDialog_->open();
            }
        } else {
            failure_->setText(
                from +
                QStringLiteral(" did not send anything usable. Either nobody pressed Share, or the reply "
                               "could not be read — if they DID press Share, tell me, because that is a "
                               "bug on this side."));
            failureRow_->show();
        }
        refresh();
    });
}

void PeerSyncSheet::finishPreview(const std::optional<ConfigSelection> &selection)
{
    if (!pending_)
        return;
    const ConfigArchive archive = *pending_;
    pending_.reset();
    if (selection) {
        imported_->setText(QStringLiteral("From ") + pendingFrom_ + QStringLiteral(": ") +
                           store_.importConfiguration(archive, *selection).sentence());
        importedRow_->show();
    }
    if (previewDialog_ && previewDialog_->isVisible())
        previewDialog_->close();
}

#include "moc_PeerSyncSheet.cpp"
