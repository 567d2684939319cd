#pragma once

#include "drivers/devices/DeckLinkBridge.h"

#include <QHash>

#include <memory>

inline constexpr auto fourCC = &DeckLinkBridge::fourCC;

// The DeckLink driver as the bridge sees it, with cards a test describes: each facility can be
// missing, each read can fail, and every set and preferences write is recorded.
class FakeDeckLink final : public DeckLinkBridge::Backend {
public:
    struct Card {
        std::optional<QString> displayName = QStringLiteral("DeckLink Duo 2 (1)");
        bool hasAttributes = true;
        QHash<quint32, qint64> attributes;
        QHash<quint32, QString> texts;
        bool hasConfiguration = true;
        QHash<quint32, qint64> integers;
        QHash<quint32, bool> flags;
        int setResult = 0;
        int writeResult = 0;
        std::optional<bool> locked = true; // none: the status read fails
        std::optional<QList<DisplayMode>> modes; // none: no output interface
        // What was set, in order, and how often the configuration was written.
        QList<std::pair<quint32, qint64>> sets;
        int writes = 0;
    };

    bool installed = true;
    bool lists = true;
    QList<std::shared_ptr<Card>> cards;

    bool listsDevices() const override { return lists; }

    std::unique_ptr<Iterator> createIterator() const override
    {
        return installed ? std::make_unique<CardIterator>(cards) : nullptr;
    }

private:
    struct CardAttributes final : Attributes {
        std::shared_ptr<Card> card;
        std::optional<qint64> integer(quint32 id) const override
        {
            return card->attributes.contains(id) ? std::optional(card->attributes.value(id)) : std::nullopt;
        }
        std::optional<QString> text(quint32 id) const override
        {
            return card->texts.contains(id) ? std::optional(card->texts.value(id)) : std::nullopt;
        }
    };
    struct CardConfiguration final : Configuration {
        std::shared_ptr<Card> card;
        std::optional<qint64> integer(quint32 id) const override
        {
            return card->integers.contains(id) ? std::optional(card->integers.value(id)) : std::nullopt;
        }
        std::optional<bool> flag(quint32 id) const override
        {
            return card->flags.contains(id) ? std::optional(card->flags.value(id)) : std::nullopt;
        }
        int setInteger(quint32 id, qint64 value) override
        {
            card->sets.append({id, value});
            if (card->setResult == 0)
                card->integers.insert(id, value);
            return card->setResult;
        }
        int setFlag(quint32 id, bool value) override
        {
            card->sets.append({id, value ? 1 : 0});
            if (card->setResult == 0)
                card->flags.insert(id, value);
            return card->setResult;
        }
        int writeToPreferences() override
        {
            ++card->writes;
            return card->writeResult;
        }
    };
    struct CardStatus final : Status {
        std::shared_ptr<Card> card;
        std::optional<bool> flag(quint32 id) const override
        {
            return id == DeckLinkBridge::fourCC("visl") ? card->locked : std::nullopt;
        }
    };
    struct CardOutput final : Output {
        std::shared_ptr<Card> card;
        std::optional<QList<DisplayMode>> displayModes() const override { return card->modes; }
    };
    struct CardDevice final : Device {
        std::shared_ptr<Card> card;
        std::optional<QString> displayName() const override { return card->displayName; }
        std::unique_ptr<Attributes> attributes() const override
        {
            if (!card->hasAttributes)
                return nullptr;
            auto facility = std::make_unique<CardAttributes>();
            facility->card = card;
            return facility;
        }
        std::unique_ptr<Configuration> configuration() const override
        {
            if (!card->hasConfiguration)
                return nullptr;
            auto facility = std::make_unique<CardConfiguration>();
            facility->card = card;
            return facility;
        }
        std::unique_ptr<Status> status() const override
        {
            auto facility = std::make_unique<CardStatus>();
            facility->card = card;
            return facility;
        }
        std::unique_ptr<Output> output() const override
        {
            if (!card->modes)
                return nullptr;
            auto facility = std::make_unique<CardOutput>();
            facility->card = card;
            return facility;
        }
    };
    struct CardIterator final : Iterator {
        explicit CardIterator(QList<std::shared_ptr<Card>> list)
            : cards(std::move(list))
        { }
        std::unique_ptr<Device> next() override
        {
            if (position >= cards.size())
                return nullptr;
            auto device = std::make_unique<CardDevice>();
            device->card = cards.at(position++);
            return device;
        }
        QList<std::shared_ptr<Card>> cards;
        qsizetype position = 0;
    };
};
