#pragma once

#include "groups/PortLabels.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <optional>

// Splits the peer form before decoding: the port labels, most of a large archive, are read
// straight from the text into their maps; everything else goes through the JSON parser as one
// smaller document. Labels of any other shape are left to the parser too, so a strange archive
// is refused with the same sentence as before.
class PeerFormReader {
public:
    struct Parts {
        QJsonObject rest;
        // Set when "labels" was read here; then `rest` has no "labels".
        std::optional<QMap<QString, PortLabels>> labels;
    };

    // Nothing when the bytes are not one JSON object.
    static std::optional<Parts> read(QByteArrayView bytes);

private:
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
    bool escape(QString &out);
    std::optional<QMap<QString, QString>> side();
    std::optional<PortLabels> portLabels();
    std::optional<QMap<QString, PortLabels>> labels();
    template <typename Each>
    bool members(Each each);

    QByteArrayView text_;
    qsizetype at_ = 0;
    QHash<QByteArrayView, QString> keys_;
};
