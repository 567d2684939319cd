#include "offload/transfer/DeckFolders.h"

#include "core/RouterVendor.h"
#include "core/TextRules.h"
#include "core/TransferSource.h"

#include <QSet>

namespace {

// Text taken from outside (a host, an identity) never adds a path separator to a folder name.
QString withoutSeparators(QString text)
{
    text.replace(u'/', u'-');
    text.replace(QChar(0), u'-');
    return text;
}

} // namespace

QString DeckFolders::sanitizeFolderName(const QString &name)
{
    QString text = name;
    text.replace(u'/', u'-');
    text.replace(u':', u'-');
    text = trimBlanks(text);
    while (text.startsWith(u'.'))
        text.remove(0, 1);
    return trimBlanks(text);
}

QString DeckFolders::legacyFolderName(const QString &name, const QString &host)
{
    QString folder = sanitizeFolderName(name);
    if (folder.isEmpty())
        folder = QStringLiteral("Deck");
    const QString trimmedHost = trimBlanks(host);
    if (!trimmedHost.isEmpty())
        folder += QStringLiteral(" (") + withoutSeparators(trimmedHost) + u')';
    return folder;
}

std::optional<QString> DeckFolders::folderPath(const TransferDestination &destination, const QString &folder)
{
    if (folder.isEmpty() || folder == u"." || folder == u".." || folder.contains(u'/') ||
        folder.contains(QChar(0)))
        return std::nullopt;
    QString root = destination.root();
    if (root.endsWith(u'/'))
        root.chop(1);
    return (root.isEmpty() ? QStringLiteral("/") : root + u'/') + folder;
}

std::optional<QString> DeckFolders::markerID(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !isLineBreak(text[at]))
            continue;
        if (at > start) {
            const QString line = trimBlanks(text.mid(start, at - start));
            return line.isEmpty() ? std::nullopt
                                  : RouterVendors::namespacedID(RouterVendor::blackmagicHyperDeck, line);
        }
        start = at + 1;
    }
    return std::nullopt;
}

TransferResult<DeckFolders::Memory> DeckFolders::readMarkers(const TransferDestination &destination)
{
    auto folders = destination.subfolders(destination.root());
    if (!folders)
        return std::unexpected(folders.error());
    Memory memory;
    memory.folders = *folders;
    memory.folders.sort();
    QStringList marked;
    QStringList markers;
    for (const QString &folder : std::as_const(memory.folders)) {
        if (marked.size() == markerFolderLimit)
            break;
        if (const auto path = folderPath(destination, folder)) {
            marked.append(folder);
            markers.append(*path + u'/' + QLatin1String(markerName));
        }
    }
    auto read = destination.readSmallEach(markers);
    if (!read)
        return std::unexpected(read.error());
    for (qsizetype i = 0; i < marked.size(); ++i) {
        const std::optional<QByteArray> &marker = read->at(i);
        // The first folder in text order keeps an identity that two markers name.
        if (const auto identity = marker ? markerID(*marker) : std::nullopt;
            identity && !memory.index.contains(*identity))
            memory.index.insert(*identity, marked[i]);
    }
    return memory;
}

std::optional<QString> DeckFolders::resolveFolder(const TransferSource &source,
                                                  const std::optional<QString> &identity,
                                                  const Memory &memory)
{
    if (identity && memory.index.contains(*identity))
        return memory.index.value(*identity);
    QSet<QString> claimed;
    for (const QString &folder : memory.index)
        claimed.insert(folder);
    const QString own = legacyFolderName(source.name, source.host);
    if (memory.folders.contains(own) && !claimed.contains(own))
        return own;
    if (const QString host = trimBlanks(source.host); !host.isEmpty()) {
        const QString ending = QStringLiteral(" (") + withoutSeparators(host) + u')';
        QStringList matches;
        for (const QString &folder : memory.folders) {
            if (folder.endsWith(ending) && !claimed.contains(folder))
                matches.append(folder);
        }
        if (matches.size() == 1)
            return matches.first();
    }
    if (claimed.contains(own)) {
        if (!identity)
            return std::nullopt;
        return own + u' ' + withoutSeparators(identity->right(4));
    }
    return own;
}

bool DeckFolders::claimFolder(const TransferDestination &destination, const QString &folder,
                              const QString &identity)
{
    const auto path = folderPath(destination, folder);
    if (!path)
        return false;
    const QString marker = *path + u'/' + QLatin1String(markerName);
    const auto existing = destination.readSmall(marker);
    if (!existing)
        return false;
    if (*existing)
        return markerID(**existing) == identity;
    if (!destination.prepare(marker))
        return false;
    auto writer = destination.open(marker, WriteIntent::fresh());
    if (!writer)
        return false;
    if (!(*writer)->write((identity + u'\n').toUtf8())) {
        (*writer)->abandon();
        return false;
    }
    return bool((*writer)->finish());
}

QStringList DeckFolders::foldersLeadingTo(const QString &path)
{
    QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (!pieces.isEmpty())
        pieces.removeLast();
    QStringList folders;
    QString prefix;
    for (const QString &piece : std::as_const(pieces)) {
        prefix += u'/' + piece;
        folders.append(prefix);
    }
    return folders;
}
