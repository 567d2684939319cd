#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// Why a deck cannot be erased now, read back from the reason text its member refusal gave.
struct EraseBlock {
    enum class Kind { other, demo, offline, notSaying, recording, wrongUnit, alreadyErasing, cameOnline };
    enum class Remedy { connect, openDeck, acceptUnit, showRunningErase };
    Kind kind = Kind::other;
    QString text; // only for `other`

    static EraseBlock read(const QString &reason);
    // The sentence shown on a blocked row and recorded for a deck that is not sent.
    QString sentence() const;
    bool operator==(const EraseBlock &) const = default;
};

// One ticked deck as the phrase rules see it.
struct EraseSubject {
    QUuid id;
    QString name;
    QString host;
    bool verified = false;
    bool operator==(const EraseSubject &) const = default;
};

// The typed confirmation of an erase: which phrases are accepted, how the prompt reads, and what
// a press of Erase does with what was typed.
namespace ErasePhrase {

struct Press {
    enum class Kind { refused, mismatch, proceed };
    Kind kind = Kind::mismatch;
    QString text; // only for `refused`
    bool operator==(const Press &) const = default;
};

QString word(const EraseSubject &subject);
QStringList rule(const QList<EraseSubject> &effective, const QString &groupName);
QString prompt(const QStringList &rule);
bool matches(const QString &typed, const QStringList &rule);
Press press(const QString &typed, const QStringList &drawn, const QStringList &live);

} // namespace ErasePhrase
