#pragma once

#include "core/JsonStoreFile.h"
#include "core/ViewReads.h"
#include "drivers/switcher/supersource/SuperSourceLayout.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// The operator's saved SuperSource layouts, in "supersource-layouts.json" in the store folder:
// one JSON array of layouts in store order, rewritten after every change. An unreadable file is
// set aside as ".corrupt", reported, and the store starts empty and goes on saving, so that the
// layouts made during the show are kept; a file that could not be set aside is never written
// over. A failed write is logged, recorded in the error ledger and shown; the next change or
// "Try Again" retries.
// One instance is made at launch. Main thread only.
class SuperSourceLayoutStore : public QObject {
    Q_OBJECT
public:
    inline static const QString fileName = QStringLiteral("supersource-layouts.json");

    // The default file in the store folder unless another path is given.
    explicit SuperSourceLayoutStore(std::optional<QString> path = std::nullopt, QObject *parent = nullptr);

    const QList<SuperSourceLayout> &layouts() const
    {
        ViewReads::note(ViewRead::Fact::layouts);
        return layouts_;
    }
    // Changes the list and notifies, without saving or reindexing.
    void setLayouts(const QList<SuperSourceLayout> &layouts);
    const std::optional<QString> &lastError() const { return lastError_; }
    void clearLastError();
    const QString &url() const { return file_.path(); }
    bool loadFailed() const { return loadFailed_; }
    // Writes the layouts as they are, after a failed save.
    void saveAgain() { save(); }

    void load();
    std::optional<SuperSourceLayout> layout(const QUuid &id) const;
    // Appends copies numbered after the highest sortIndex present, saves, gives the copies.
    QList<SuperSourceLayout> add(const QList<SuperSourceLayout> &layouts);
    void replace(const SuperSourceLayout &layout);
    void remove(const QSet<QUuid> &ids);
    void rename(const QUuid &id, const QString &name);
    // The distinct non-empty groups in the order a file manager shows names.
    QStringList groups() const;

Q_SIGNALS:
    void layoutsChanged();
    void lastErrorChanged();

private:
    void setLastError(const QString &text);
    // `kept` is the name the unreadable file has now.
    void preserveUnreadable(const QString &message, const QString &kept);
    void save();
    void rebuildIndex();
    const QByteArray &encoded(const SuperSourceLayout &layout);

    JsonStoreFile file_;
    QList<SuperSourceLayout> layouts_;
    QHash<QUuid, qsizetype> index_;
    QHash<QUuid, std::pair<SuperSourceLayout, QByteArray>> encoded_;
    std::optional<QString> lastError_;
    bool loadFailed_ = false;
};
