#include "erase/runner/ErasePlan.h"

#include "control/RouterController.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "registry/ConnectionStore.h"

#include <set>

QList<ErasePlanRow> ErasePlan::rows(const QList<RouterConnection> &order,
                                    const QList<RouterConnection> &eligible, const QList<Excluded> &excluded,
                                    ConnectionStore &store)
{
    QSet<QUuid> eligibleIDs;
    for (const RouterConnection &device : eligible)
        eligibleIDs.insert(device.id);
    QList<ErasePlanRow> plan;
    for (const RouterConnection &member : order) {
        std::optional<EraseBlock> block;
        const auto out = std::find_if(excluded.cbegin(), excluded.cend(),
                                      [&](const Excluded &e) { return e.device.id == member.id; });
        if (out != excluded.cend())
            block = EraseBlock::read(out->why);
        else if (!eligibleIDs.contains(member.id))
            block = EraseBlock{EraseBlock::Kind::cameOnline, {}};
        const DeckSeal seal = DeckSeal::read(member.host, store);
        const std::optional<QString> transport =
            seal.route ? std::optional(seal.route->transport) : std::nullopt;
        plan << ErasePlanRow{member, seal, block, bays(member, store), transport};
    }
    return plan;
}

std::optional<QList<int>> ErasePlan::bays(const RouterConnection &member, ConnectionStore &store)
{
    return baysIn(store.controller(member)->deviceConfig().raw);
}

std::optional<QList<int>> ErasePlan::baysIn(const QMap<QString, QString> &settings)
{
    std::set<int> numbers;
    for (auto it = settings.lowerBound(QStringLiteral("slot.")); it != settings.cend(); ++it) {
        if (!it.key().startsWith(u"slot."))
            break;
        const qsizetype dot = it.key().indexOf(u'.', 5);
        if (dot < 0)
            continue;
        bool ok = false;
        const int number = QStringView(it.key()).mid(5, dot - 5).toInt(&ok);
        if (ok && dot > 5)
            numbers.insert(number);
    }
    if (numbers.empty())
        return std::nullopt;
    QList<int> kept;
    for (int n : numbers) {
        const QString status =
            settings.value(QStringLiteral("slot.") + QString::number(n) + QStringLiteral(".status"));
        if (status == u"error" || status == u"mounted")
            kept << n;
    }
    return kept;
}

EraseArithmetic EraseArithmetic::build(const QList<ErasePlanRow> &rows, const QSet<QUuid> &included)
{
    EraseArithmetic sum;
    for (const ErasePlanRow &row : rows) {
        if (row.block || !included.contains(row.member.id))
            continue;
        ++sum.ticked;
        const DeckSeal::Verdict &v = row.seal.verdict;
        const bool counted = v.kind == DeckSeal::Verdict::Kind::counted;
        sum.unverified += !counted || v.unchecked > 0 || v.missing > 0 ? 1 : 0;
        if (counted) {
            sum.missing += v.missing;
            sum.unchecked += v.unchecked;
        }
    }
    return sum;
}

std::optional<EraseArithmetic::AtRisk> EraseArithmetic::atRisk() const
{
    const auto plural = [](qint64 n) { return n == 1 ? QString() : QStringLiteral("s"); };
    const auto be = [](qint64 n) { return n == 1 ? QStringLiteral("is") : QStringLiteral("are"); };
    const auto was = [](qint64 n) { return n == 1 ? QStringLiteral("was") : QStringLiteral("were"); };
    const QString across = QStringLiteral("across ") + QString::number(unverified) + QStringLiteral(" of ") +
        QString::number(ticked) + QStringLiteral(" decks in this press");
    QStringList detail;
    if (missing >= 1) {
        if (unchecked >= 1)
            detail << QString::number(unchecked) + QStringLiteral(" more reached the server but ") +
                    was(unchecked) + QStringLiteral(" never read back");
        if (unverified >= 1)
            detail << across;
        return AtRisk{QString::number(missing) + QStringLiteral(" clip") + plural(missing) + u' ' +
                          be(missing) + QStringLiteral(" on no server. Erasing destroys the only copy."),
                      detail.join(QStringLiteral(" · "))};
    }
    if (unchecked >= 1) {
        if (unverified >= 1)
            detail << across;
        return AtRisk{QString::number(unchecked) + QStringLiteral(" clip") + plural(unchecked) +
                          QStringLiteral(" reached the server but ") + was(unchecked) +
                          QStringLiteral(" never read back."),
                      detail.join(QStringLiteral(" · "))};
    }
    if (unverified >= 1)
        return AtRisk{QString::number(unverified) + QStringLiteral(" deck") + plural(unverified) + u' ' +
                          be(unverified) + QStringLiteral(" not verified by the offload."),
                      QString()};
    return std::nullopt;
}
