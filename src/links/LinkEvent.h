#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>

// One line of the link activity log; kept in memory only.
struct LinkEvent {
    QUuid id = QUuid::createUuid();
    QString linkName;
    QString detail;
    bool isFailure = false;
    QDateTime at;

    bool operator==(const LinkEvent &) const = default;
};
