#pragma once

#include "core/DispatchedName.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct PJLinkAnswer;

// One command line to a projector: the class digit, the four letters and the parameter ("?"
// for a query).
struct PJLinkCommand {
    QChar classDigit = QLatin1Char('1');
    QString name;
    QString parameter = QStringLiteral("?");

    // "%1POWR ?" and a carriage return; projectors take no line feed.
    QByteArray wireLine() const;

    // Each answer a device setting is read from, by its command letters, with the key it fills;
    // an input's name (INNM) fills the key of the input its query named.
    struct Answered {
        DispatchedName name;
        QString key;
    };
    static const std::vector<Answered> &answered();

    // The device-settings key an answer fills; none for an acknowledgement ("OK") or an
    // answer the panel has no use for.
    static std::optional<QString> key(const PJLinkAnswer &answer);
    // The set command for a setting write; none when the key or value has none on this class
    // of projector. The input list is not consulted.
    static std::optional<PJLinkCommand> forSetting(const QString &key, const QString &value, bool classTwo,
                                                   const QStringList &inputs);

    bool operator==(const PJLinkCommand &) const = default;
};
