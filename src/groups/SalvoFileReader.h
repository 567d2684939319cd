#pragma once

#include "core/Json.h"
#include "core/JsonCursor.h"
#include "core/Salvo.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <vector>

// Reads "salvos.json" straight from its bytes into the store's map, without a document tree:
// the file of a large router runs to tens of megabytes. It takes every text the tree-based
// reading took and refuses every other, with the same rules: members of the same name keep the
// last one, unknown keys are passed over, null stands for a missing value, and any syntax error,
// missing required key or value of the wrong shape makes the whole file unreadable.
class SalvoFileReader {
public:
    using Map = QMap<QString, QList<Salvo>>;

    static Json::Result<Map> read(QByteArrayView bytes);

private:
    // One member's value: none while absent or null, else the value or why it is unusable.
    template <typename T>
    using Slot = std::optional<Json::Result<T>>;

    explicit SalvoFileReader(QByteArrayView bytes);

    Json::Result<Map> document();
    bool list(const QString &device, QList<Salvo> &salvos);
    bool salvo(const QString &device, Salvo &salvo);
    bool salvoMember(const JsonCursor::Text &key, Slot<QUuid> &id, Slot<QString> &name,
                     Slot<QList<Route>> &routes, Slot<double> &savedAt, Slot<QUuid> &panelID);
    bool routes(QList<Route> &routes);
    bool route();
    bool spelledRoute(Route &route);

    bool identifier(QLatin1StringView key, QUuid &id);
    bool text(QLatin1StringView key, QString &text);
    bool time(double &seconds);
    bool int32(QLatin1StringView key, int &value);

    template <typename T, typename Read>
    bool member(Slot<T> &slot, Read &&read);
    template <typename T>
    bool required(const Slot<T> &slot, QLatin1StringView key, T &value);
    bool shape(const QString &error);

    JsonCursor cursor_;
    QString shape_;
    std::vector<Route> routes_;
};
