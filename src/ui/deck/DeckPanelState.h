#pragma once

#include "drivers/deck/HyperDeckConfig.h"
#include "ui/deck/DeckFacts.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

class RouterController;

// What the deck panel hands its cards on each change: the controller, its settings map, the
// derived facts and the decoded clips.
struct DeckPanelState {
    RouterController *controller = nullptr;
    const QMap<QString, QString> *config = nullptr;
    DeckFacts facts;
    QList<HyperDeckConfig::Clip> clips;
    std::optional<HyperDeckConfig::Clip> currentClip;
    bool connected = false;
    bool kiPro = false;

    std::optional<QString> value(const QString &key) const { return DeckFacts::value(*config, key); }
    bool isTrue(const QString &key) const { return DeckFacts::isTrue(*config, key); }
    bool recording() const { return value(QStringLiteral("transport.status")) == QStringLiteral("record"); }
};
