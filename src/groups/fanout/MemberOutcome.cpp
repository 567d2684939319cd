#include "groups/fanout/MemberOutcome.h"

using Kind = MemberOutcome::State::Kind;

QString MemberOutcome::State::symbol() const
{
    switch (kind) {
    case Kind::working:
    case Kind::sending:
        return QStringLiteral("clock");
    case Kind::erased:
    case Kind::took:
        return QStringLiteral("checkmark.circle.fill");
    case Kind::erasedUnchecked:
    case Kind::already:
        return QStringLiteral("checkmark.circle");
    case Kind::refused:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Kind::unsupported:
        return QStringLiteral("slash.circle");
    case Kind::inDoubt:
        return QStringLiteral("questionmark.circle.fill");
    case Kind::silent:
        return QStringLiteral("questionmark.circle");
    case Kind::dropped:
        return QStringLiteral("bolt.slash");
    case Kind::offline:
        return QStringLiteral("minus.circle");
    case Kind::unconfirmable:
        return QStringLiteral("paperplane");
    case Kind::asked:
        return QStringLiteral("arrow.trianglehead.clockwise");
    }
    return {};
}

GroupTint MemberOutcome::State::tint() const
{
    switch (kind) {
    case Kind::working:
    case Kind::sending:
        return GroupTint::secondaryLabel;
    case Kind::erased:
    case Kind::took:
        return GroupTint::online;
    case Kind::erasedUnchecked:
    case Kind::already:
    case Kind::asked:
        return GroupTint::present;
    case Kind::refused:
    case Kind::dropped:
        return GroupTint::fault;
    case Kind::unsupported:
    case Kind::offline:
        return GroupTint::tertiaryLabel;
    case Kind::inDoubt:
    case Kind::silent:
    case Kind::unconfirmable:
        return GroupTint::warning;
    }
    return GroupTint::label;
}

QString MemberOutcome::State::detail(const QString &doneWord) const
{
    switch (kind) {
    case Kind::working:
    case Kind::erased:
    case Kind::erasedUnchecked:
    case Kind::refused:
    case Kind::inDoubt:
        return text;
    case Kind::unsupported:
        return text + QStringLiteral(" — not sent");
    case Kind::sending:
        return QStringLiteral("sent — waiting for the device");
    case Kind::took:
        return doneWord;
    case Kind::already:
        return QStringLiteral("already ") + doneWord;
    case Kind::silent:
        return QStringLiteral("no answer — not ") + doneWord;
    case Kind::dropped:
        return QStringLiteral("connection dropped mid-command");
    case Kind::offline:
        return QStringLiteral("offline — not sent");
    case Kind::unconfirmable:
        return QStringLiteral("sent — this device does not report it back");
    case Kind::asked:
        return QStringLiteral("asked — its own panel shows what came back");
    }
    return {};
}

bool MemberOutcome::State::isNotTaken() const
{
    switch (kind) {
    case Kind::refused:
    case Kind::unsupported:
    case Kind::inDoubt:
    case Kind::silent:
    case Kind::dropped:
    case Kind::offline:
    case Kind::unconfirmable:
        return true;
    default:
        return false;
    }
}
