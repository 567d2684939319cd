#include "offload/TransferEngine.h"

#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "offload/transfer/DeckFolders.h"
#include "routelog/ActivityLog.h"

#include <QLocale>
#include <QThreadPool>

namespace {

using ClipFile = TransferEngine::ClipFile;

const QString unknownFolderSentence = QStringLiteral("not checked — this deck has not said which unit it is, "
                                                     "so the app cannot be sure which folder is its own");

struct Listed {
    QString path;
    QString name;
    QString landing;
    qint64 size = 0;
    bool knownWrong = false;
};

QString flat(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(u'\n', u' ');
    text.replace(u'\t', u' ');
    return text;
}

QString bytesText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString exceptionRow(const QString &kind, const Listed &clip, const QString &detail)
{
    return kind + u'\t' + flat(clip.path) + u'\t' + flat(clip.name) + u'\t' + flat(detail);
}

QString expectedPath(const QString &folder, const Listed &clip)
{
    return folder + u'/' + TransferEngine::safeLandingName(clip.landing);
}

// Only the clips' own paths are looked for, however many files the folder holds.
InventoryWanted wantedOf(const QList<Listed> &clips, const QString &folder)
{
    QSet<QString> paths;
    paths.reserve(clips.size());
    for (const Listed &clip : clips)
        paths.insert(expectedPath(folder, clip));
    return InventoryWanted(folder, std::move(paths));
}

// Names and lengths only: no clip's content is read.
TransferEngine::LandingCheck compareLanding(const QList<Listed> &clips, const QHash<QString, qint64> &found,
                                            const QString &folder, double at)
{
    TransferEngine::LandingCheck check;
    check.at = at;
    for (const Listed &clip : clips) {
        const auto it = found.constFind(expectedPath(folder, clip));
        if (it == found.constEnd()) {
            check.missing += 1;
            check.exceptions << exceptionRow(QStringLiteral("missing"), clip,
                                             QStringLiteral("not on the server"));
        } else if (*it != clip.size) {
            check.shortCount += 1;
            check.exceptions << exceptionRow(QStringLiteral("short"), clip,
                                             bytesText(*it) + QStringLiteral(" there, ") +
                                                 bytesText(clip.size) + QStringLiteral(" on the deck"));
        } else if (clip.knownWrong) {
            check.knownWrong += 1;
            check.exceptions << exceptionRow(
                QStringLiteral("wrong"), clip,
                QStringLiteral("right length, but this app read it back and it did not match"));
        } else {
            check.here += 1;
        }
    }
    return check;
}

QString sentenceOf(const TransferEngine::LandingCheck &check)
{
    const int all = check.here + check.missing + check.shortCount + check.knownWrong;
    return QStringLiteral("Landing check: %1 of %2 clips are on the server at the right length. %3 missing, "
                          "%4 a different length, %5 already known not to match.")
        .arg(check.here)
        .arg(all)
        .arg(check.missing)
        .arg(check.shortCount)
        .arg(check.knownWrong);
}

} // namespace

void TransferEngine::checkLanding(const DeckPtr &deck)
{
    if (deck->working || deck->formatting || !landing_)
        return;
    const auto skip = [&](const QString &sentence) {
        deck->landingSkip = sentence;
        deck->landingCheck.reset();
        report(true);
    };
    if (deck->folderResolvedFor != landingPath_)
        return skip(unknownFolderSentence);
    if (deck->files.isEmpty())
        return skip(QStringLiteral("not checked — no clips are listed for this deck yet"));
    const int seq = ++deck->checkSeq;
    QList<Listed> clips;
    clips.reserve(deck->files.size());
    for (const ClipFile &clip : deck->files)
        clips << Listed{clip.path, clip.name, clip.landing, clip.size, clip.contentMismatched};
    const double at = now();
    ClockTimer *limit = limitCall([this, deck, seq](ClockTimer *limit) { landingSilent(limit, deck, seq); });
    utilityPool().start(
        [this, hop = hop_, deck, seq, clips, at, destination = landing_, folder = deck->folder, limit] {
            beginLimit(*hop, limit);
            // A server's conversation ends when the engine stops waiting for it, so one that
            // trickles the folder's listing gives this thread back.
            const auto bounded = destination->within({Clock::monotonicMs() + fileSystemLimitMs, nullptr});
            const TransferDestination &landing = bounded ? *bounded : *destination;
            const auto path = DeckFolders::folderPath(landing, folder);
            TransferResult<QHash<QString, qint64>> found = path
                ? landing.inventory(wantedOf(clips, *path))
                : std::unexpected(FTPClient::Failure::transport(
                      QStringLiteral("this deck's folder name cannot be used on the server.")));
            if (!found) {
                hop->post([this, deck, seq, limit, why = found.error().text()] {
                    settleCall(limit);
                    if (deck->checkSeq != seq)
                        return;
                    deck->landingSkip = QStringLiteral("could not be read — ") + why;
                    deck->landingCheck.reset();
                    const QString sentence =
                        QStringLiteral("Its folder could not be read for a landing check — ") + why;
                    if (deck->loggedLanding != sentence) {
                        deck->loggedLanding = sentence;
                        activityLog().note(ActivityLogEntry::Kind::serverProblem, deck->source.name,
                                           deck->source.host, QString(), std::nullopt, sentence, QString());
                    }
                    report(true);
                });
                return;
            }
            hop->post([this, deck, seq, limit, check = compareLanding(clips, *found, *path, at)] {
                settleCall(limit);
                if (deck->checkSeq != seq)
                    return;
                deck->landingSkip.reset();
                deck->landingCheck = check;
                report(true);
                if (check.missing + check.shortCount + check.knownWrong == 0) {
                    deck->loggedLanding.reset();
                    return;
                }
                const QString sentence = sentenceOf(check);
                const QString outcome = sentence + QChar(0x0001) + check.exceptions.join(QChar(0x0002));
                if (deck->loggedLanding == outcome)
                    return;
                deck->loggedLanding = outcome;
                activityLog().note(ActivityLogEntry::Kind::deckProblem, deck->source.name, deck->source.host,
                                   QString(), std::nullopt, sentence, check.exceptions.join(u'\n'));
            });
        });
}

// The deck's row and the destination row both say the share keeps the answer; the share's
// silence is journalled once, for the destination, not again for the deck.
void TransferEngine::landingSilent(ClockTimer *limit, const DeckPtr &deck, int seq)
{
    if (deck->checkSeq == seq) {
        deck->landingSkip = QStringLiteral("could not be read — the share did not answer within %1 seconds")
                                .arg(fileSystemLimitMs / 1000);
        deck->landingCheck.reset();
    }
    shareSilent(limit,
                silentShareSentence(deck->source.name + QStringLiteral("'s folder could not be read")));
}
