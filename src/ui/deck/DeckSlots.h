#pragma once

#include "drivers/deck/HyperDeckConfig.h"
#include "ui/deck/DriveCapacity.h"

#include <QMap>
#include <QString>

#include <optional>

// One disk slot of a deck as its row shows it, and the erase readout of the deck. Pure.
struct DeckSlot {
    int number = 0;
    std::optional<QString> statusWord;
    std::optional<HyperDeckConfig::SlotStatus> state;
    bool active = false;
    QString name;
    bool writeProtected = false;
    std::optional<QString> timeText;
    std::optional<QString> freeText;
    std::optional<DriveCapacity> capacity;

    bool operator==(const DeckSlot &) const = default;

    static DeckSlot read(const QMap<QString, QString> &config, int number);
    QString stateLabel() const;
    QString secondLine() const;
    bool isMounted() const { return state == HyperDeckConfig::SlotStatus::mounted; }
    QString help() const;
};

struct EraseReadout {
    QString text;
    QString log;
    bool working = false;
    bool fault = false;
    bool operator==(const EraseReadout &) const = default;
};

namespace DeckSlots {
// Known slots whose status is "mounted" or "error".
QList<int> erasable(const QMap<QString, QString> &config, const QList<int> &known);
QString eraseTitle(const QMap<QString, QString> &config, int slot);
QString eraseHelp(bool recording, bool erasing, bool routed);
// From a finished or running erase job of the runner, else from the deck's own two-step format.
struct Job {
    QString phase;
    std::optional<QString> verdict;
    QString transcript;
    bool sent = true;
};
std::optional<EraseReadout> readout(const std::optional<Job> &job, const QMap<QString, QString> &config);
} // namespace DeckSlots
