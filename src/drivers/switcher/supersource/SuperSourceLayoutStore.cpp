/*
 * Holds the saved layouts in memory, finds them by id and writes the whole list to one JSON file
 * after a change. The editing methods build a changed copy of the list, pass it to setLayouts,
 * which notifies if it differs, and then call save, which rebuilds the id index and writes. Load
 * and write failures both end as a text in lastError_, which the next successful write clears.
 */
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"

#include "core/ErrorReporter.h"
#include "core/StoreLocation.h"
#include "core/ViewReads.h"

#include <QCollator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMetaMethod>

#include <algorithm>

namespace {

const QString unreadableText = QStringLiteral("Saved layouts could not be read.");
const QString undecodableText = QStringLiteral("Saved layouts could not be read: ");
const QString unwritableText = QStringLiteral("Saved layouts could not be written: ");

// All or nothing: one invalid layout rejects the whole file. The message counts layouts from 1, so
// array element 0 is reported as layout 1.
std::expected<QList<SuperSourceLayout>, QString> decode(QByteArrayView bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(undecodableText +
                               QStringLiteral("the file is not valid JSON (%1 at offset %2).")
                                   .arg(error.errorString())
                                   .arg(error.offset));
    if (!document.isArray())
        return std::unexpected(undecodableText + QStringLiteral("the file does not hold a list of layouts."));
    QList<SuperSourceLayout> layouts;
    const QJsonArray array = document.array();
    layouts.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i) {
        const std::optional<SuperSourceLayout> layout =
            array[i].isObject() ? SuperSourceLayout::fromJson(array[i].toObject()) : std::nullopt;
        if (!layout)
            return std::unexpected(
                undecodableText +
                QStringLiteral("layout %1 lacks a key or has a value of the wrong type.").arg(i + 1));
        layouts.append(*layout);
    }
    return layouts;
}

} // namespace

SuperSourceLayoutStore::SuperSourceLayoutStore(std::optional<QString> path, QObject *parent)
    : QObject(parent)
    , file_(QStringLiteral("SuperSourceLayoutStore"), path.value_or(StoreLocation::file(fileName)))
{
    // No slot can be connected during construction, so the creator reads the layouts and the error
    // afterwards instead of waiting for signals.
    load();
}

void SuperSourceLayoutStore::setLayouts(const QList<SuperSourceLayout> &layouts)
{
    // An equal list sends no signal, but the editing methods still save after this returns.
    if (layouts == layouts_)
        return;
    layouts_ = layouts;
    Q_EMIT layoutsChanged();
}

void SuperSourceLayoutStore::clearLastError()
{
    if (!lastError_)
        return;
    lastError_.reset();
    Q_EMIT lastErrorChanged();
}

void SuperSourceLayoutStore::setLastError(const QString &text)
{
    if (lastError_ == text)
        return;
    lastError_ = text;
    Q_EMIT lastErrorChanged();
}

void SuperSourceLayoutStore::load()
{
    loadFailed_ = false;
    // Stays false when the file layer fails before handing over any bytes, which tells a file that
    // could not be read from one whose content could not be decoded.
    bool read = false;
    QString decodeError;
    const auto loaded = file_.loadBytes<QList<SuperSourceLayout>>([&](QByteArrayView bytes) {
        read = true;
        auto layouts = decode(bytes);
        if (!layouts)
            decodeError = layouts.error();
        return layouts;
    });
    switch (loaded.status) {
    case JsonStoreFile::Status::missing:
        // A missing file is no error: nothing is reported and the list stays as it is.
        return;
    case JsonStoreFile::Status::unreadable:
        // The message names the file as it is now called: its own name if it was kept in place,
        // otherwise the name it was set aside under.
        preserveUnreadable(read ? decodeError : unreadableText,
                           loaded.keptInPlace ? QFileInfo(file_.path()).fileName() : loaded.setAsideAs);
        return;
    case JsonStoreFile::Status::loaded:
        setLayouts(loaded.value);
        rebuildIndex();
        return;
    }
}

// The file layer has already moved the file aside and reported it to the error ledger.
void SuperSourceLayoutStore::preserveUnreadable(const QString &message, const QString &kept)
{
    setLayouts({});
    rebuildIndex();
    loadFailed_ = true;
    setLastError(message + QStringLiteral(" The file was kept as “") + kept + QStringLiteral("”."));
}

std::optional<SuperSourceLayout> SuperSourceLayoutStore::layout(const QUuid &id) const
{
    ViewReads::note(ViewRead::Fact::layouts);
    const auto found = index_.constFind(id);
    if (found == index_.cend())
        return std::nullopt;
    return layouts_[*found];
}

QList<SuperSourceLayout> SuperSourceLayoutStore::add(const QList<SuperSourceLayout> &layouts)
{
    // Numbering follows the highest sortIndex, not the count, since removals leave gaps: with 0, 1
    // and 5 present, two new layouts get 6 and 7. The sortIndex values passed in are overwritten.
    qint64 next = 0;
    if (!layouts_.isEmpty())
        next = std::ranges::max(layouts_, {}, &SuperSourceLayout::sortIndex).sortIndex + 1;
    QList<SuperSourceLayout> added = layouts;
    for (SuperSourceLayout &layout : added)
        layout.sortIndex = next++;
    QList<SuperSourceLayout> all = layouts_;
    all.append(added);
    setLayouts(all);
    save();
    return added;
}

void SuperSourceLayoutStore::replace(const SuperSourceLayout &layout)
{
    // An unknown id is ignored without saving. A known one keeps its place in the list, whatever
    // sortIndex the new layout carries.
    const auto found = index_.constFind(layout.id);
    if (found == index_.cend())
        return;
    QList<SuperSourceLayout> all = layouts_;
    all[*found] = layout;
    setLayouts(all);
    save();
}

void SuperSourceLayoutStore::remove(const QSet<QUuid> &ids)
{
    // Ids that are not in the list are passed over, and the file is written even if nothing was
    // removed.
    QList<SuperSourceLayout> kept;
    for (const SuperSourceLayout &layout : layouts_) {
        if (!ids.contains(layout.id))
            kept.append(layout);
    }
    setLayouts(kept);
    save();
}

void SuperSourceLayoutStore::rename(const QUuid &id, const QString &name)
{
    const auto found = index_.constFind(id);
    if (found == index_.cend())
        return;
    QList<SuperSourceLayout> all = layouts_;
    all[*found].name = name.trimmed();
    setLayouts(all);
    save();
}

QStringList SuperSourceLayoutStore::groups() const
{
    ViewReads::note(ViewRead::Fact::layouts);
    QStringList names;
    QSet<QString> seen;
    for (const SuperSourceLayout &layout : layouts_) {
        // Names are told apart by their exact text, so "News" and "news" are both listed, although
        // the sorting below ignores case.
        if (!layout.group.isEmpty() && !seen.contains(layout.group)) {
            seen.insert(layout.group);
            names.append(layout.group);
        }
    }
    // The C locale has no collation rules (digits would compare one by one): fall back to English.
    const QLocale system = QLocale::system();
    QCollator collator(system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                       : system);
    // Numeric mode puts "Group 2" before "Group 10".
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so names the collator finds equal keep the order of their first appearance in the
    // list.
    std::stable_sort(names.begin(), names.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

void SuperSourceLayoutStore::save()
{
    // Must come before the cleanup below, which asks the index which layouts still exist. It also
    // keeps lookups right when the write fails.
    rebuildIndex();
    const std::expected<void, QString> written = file_.saveStream([this](QIODevice &device) {
        QByteArray bytes = "[";
        for (const SuperSourceLayout &layout : layouts_) {
            // While the size is 1 only the opening bracket is there, so the first layout gets no
            // comma; an empty list gives "[]".
            if (bytes.size() > 1)
                bytes += ',';
            bytes += encoded(layout);
        }
        bytes += ']';
        return device.write(bytes) == bytes.size();
    });
    // Texts of layouts that are gone are dropped.
    if (encoded_.size() > index_.size())
        encoded_.removeIf([this](const auto &entry) { return !index_.contains(entry.key()); });
    if (written) {
        // This removes the message of a failed load too, while loadFailed_ stays set until load
        // runs again.
        clearLastError();
        return;
    }
    const QString message = unwritableText + written.error();
    ErrorReporter::shared().record(QStringLiteral("store"), QStringLiteral("write.failed"),
                                   QStringLiteral("save.") + QFileInfo(file_.path()).completeBaseName(),
                                   message, ReportableError::Expectation::unexpected, QString(),
                                   LogSubsystem::store);
    setLastError(message);
}

// Every change rewrites the whole file; a layout's text is kept until the layout changes, so a
// save after one change encodes one layout.
const QByteArray &SuperSourceLayoutStore::encoded(const SuperSourceLayout &layout)
{
    auto found = encoded_.find(layout.id);
    // Comparing the whole stored copy means that no editing method has to invalidate the text
    // itself.
    if (found == encoded_.end() || found->first != layout)
        found = encoded_.insert(layout.id,
                                {layout, QJsonDocument(layout.toJson()).toJson(QJsonDocument::Compact)});
    // The reference points into the hash, so the caller must copy the bytes before the next call,
    // which may insert and move them.
    return found->second;
}

// The index holds positions in layouts_, so it has to be rebuilt after any change of the list's
// order or length.
void SuperSourceLayoutStore::rebuildIndex()
{
    index_.clear();
    index_.reserve(layouts_.size());
    for (qsizetype i = 0; i < layouts_.size(); ++i) {
        // With duplicate ids the first layout wins: layout, replace and rename reach that one,
        // while remove drops them all.
        if (!index_.contains(layouts_[i].id))
            index_.insert(layouts_[i].id, i);
    }
}

#include "moc_SuperSourceLayoutStore.cpp"
