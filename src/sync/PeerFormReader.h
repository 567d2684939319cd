#pragma once

#include "core/Salvo.h"
#include "groups/PortLabels.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Splits the peer form before decoding: the port labels and the salvos, most of a large archive,
// are read straight from the text into their maps; everything else goes through the JSON parser
// as one smaller document. Labels and salvos of any other shape are left to the parser too, so a
// strange archive is refused with the same sentence as before.
class PeerFormReader {
public:
    struct Parts {
        QJsonObject rest;
        // Set when "labels" was read here; then `rest` has no "labels".
        std::optional<QMap<QString, PortLabels>> labels;
        // Set when "salvos" was read here; then `rest` has no "salvos".
        std::optional<QMap<QString, QList<Salvo>>> salvos;
    };

    // Nothing when the bytes are not one JSON object.
    static std::optional<Parts> read(QByteArrayView bytes);

private:
    // Keys shared, and places of a side remembered: far more than a router has ports, while a
    // reply of labels each under a key of its own adds no table entry past them.
    static constexpr qsizetype sharedKeyLimit = 65536;

    explicit PeerFormReader(QByteArrayView text)
        : text_(text)
    { }

    std::optional<Parts> document();
    // The whole text through the JSON parser, when it is not the shape written here.
    std::optional<Parts> whole() const;
    void space();
    bool take(char c);
    bool skipValue();
    bool skipString();
    std::optional<QString> string();
    std::optional<QString> interned(QByteArrayView key);
    std::optional<QString> sideKey(qsizetype index, QByteArrayView key);
    bool escape(QString &out);
    std::optional<QMap<QString, QString>> side();
    std::optional<PortLabels> portLabels();
    std::optional<QMap<QString, PortLabels>> labels();
    std::optional<QMap<QString, QList<Salvo>>> salvos();
    std::optional<Salvo> salvo();
    std::optional<Route> route();
    bool uuid(QUuid &out);
    bool nullOr(const auto &read);
    std::optional<int> wholeNumber();
    std::optional<double> number();
    template <typename Each>
    bool members(Each each);
    template <typename Each>
    bool elements(Each each);

    QByteArrayView text_;
    qsizetype at_ = 0;
    QHash<QByteArrayView, QString> keys_;
    std::vector<std::pair<QByteArrayView, QString>> lastSide_;
};
