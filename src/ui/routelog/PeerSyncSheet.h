#pragma once

#include "sync/ConfigArchive.h"
#include "sync/ConfigSelection.h"
#include "sync/service/PeerSync.h"
#include "ui/design/KeyedRows.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <optional>

class ConnectionStore;
class QLabel;

// Copies configuration from another copy of the application on the network: lists the copies
// found with what each offers, asks one for its configuration (its operator must allow it),
// previews what arrived and imports the chosen sections. It never changes the other copy.
class PeerSyncSheet : public QDialog {
    Q_OBJECT
public:
    // Makes the preview of an arrived configuration, `origin` naming the copy it came from and its
    // address; it reports the choice through its signals.
    using Preview =
        std::function<QDialog *(const ConfigArchive &archive, const QString &origin, QWidget *parent)>;

    PeerSyncSheet(PeerSync &sync, ConnectionStore &store, Preview preview, QWidget *parent = nullptr);
    ~PeerSyncSheet() override;

    // "2 panels · 1 label set · 5 devices · 1 group", or "nothing to copy".
    static QString summary(const PeerWire::Counts &counts);
    void pull(const PeerSync::Peer &peer);
    const std::optional<PeerSync::Peer> &pulling() const { return pulling_; }
    QDialog *preview() const { return previewDialog_; }
    QString importedLine() const;
    QString failureLine() const;
    // Called with the preview's choice: import the sections, or cancel (nothing chosen).
    void finishPreview(const std::optional<ConfigSelection> &selection);

protected:
    void done(int result) override;

private:
    void refresh();
    KeyedRows::Row peerRow(const QString &id, QWidget *parent);

    PeerSync &sync_;
    ConnectionStore &store_;
    Preview makePreview_;
    std::optional<PeerSync::Peer> pulling_;
    std::optional<ConfigArchive> pending_;
    QString pendingFrom_;
    QPointer<QDialog> previewDialog_;
    // Shared with the requests in flight: an answer that comes after the sheet closed is dropped.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QWidget *list_;
    QWidget *looking_ = nullptr;
    KeyedRows *rows_;
    QLabel *imported_;
    QLabel *failure_;
    QWidget *importedRow_ = nullptr;
    QWidget *failureRow_ = nullptr;
};
