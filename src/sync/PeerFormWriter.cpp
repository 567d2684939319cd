/*
 * Builds the compact JSON for a peer by appending to one buffer, out_. write() sets the order of
 * the top-level members; map() and list() add the brackets and commas and leave each value to a
 * callback. The keys and number forms of labels and salvos have to match what PeerFormReader
 * takes, or it falls back to the JSON parser for them.
 */
#include "sync/PeerFormWriter.h"

#include "core/Json.h"
#include "core/JsonText.h"
#include "groups/ReferenceDate.h"
#include "sync/ConfigArchive.h"

#include <QJsonDocument>

void PeerFormWriter::string(QStringView text)
{
    // The helper writes the quotes as well, so callers add none.
    Json::appendString(out_, text);
}

void PeerFormWriter::number(qint64 value)
{
    out_.append(QByteArray::number(value));
}

// A salvo the way `salvoJson` gives it between peers, without a JSON object per salvo and route.
void PeerFormWriter::salvo(const Salvo &salvo)
{
    out_.append("{\"id\":");
    string(Json::uuidText(salvo.id));
    out_.append(",\"name\":");
    string(salvo.name);
    out_.append(",\"routes\":");
    list(salvo.routes, [this](const Route &route) {
        out_.append("{\"level\":");
        number(route.level);
        out_.append(",\"destination\":");
        number(route.destination);
        out_.append(",\"source\":");
        number(route.source);
        out_.append('}');
    });
    // Optional fields are left out when unset, not written as null; PeerFormReader accepts either
    // form.
    if (salvo.savedAt)
        out_.append(",\"savedAt\":").append(seconds(*salvo.savedAt));
    if (salvo.panelID) {
        out_.append(",\"panelID\":");
        string(Json::uuidText(*salvo.panelID));
    }
    out_.append('}');
}

QByteArray PeerFormWriter::seconds(const QDateTime &at)
{
    // The shortest digits that still read back as the same double, so the date loses nothing on
    // the way.
    return QByteArray::number(ReferenceDate::seconds(at), 'g', QLocale::FloatingPointShortest);
}

void PeerFormWriter::key(const QString &name)
{
    string(name);
    out_.append(':');
}

void PeerFormWriter::record(const QJsonObject &object)
{
    out_.append(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

template <typename T, typename Each>
void PeerFormWriter::map(const QMap<QString, T> &entries, Each each)
{
    out_.append('{');
    // Entries come in the map's text order, "10" before "2", which lets the reader insert each one
    // at the end of its own map.
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it != entries.begin())
            out_.append(',');
        key(it.key());
        each(it.value());
    }
    out_.append('}');
}

template <typename T, typename Each>
void PeerFormWriter::list(const QList<T> &items, Each each)
{
    out_.append('[');
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (i > 0)
            out_.append(',');
        each(items.at(i));
    }
    out_.append(']');
}

void PeerFormWriter::labelSide(const QMap<QString, QString> &side)
{
    map(side, [this](const QString &label) { string(label); });
}

QByteArray PeerFormWriter::write(const ConfigArchive &archive)
{
    // Starts with 64 KiB so that the many small appends do not begin with a string of
    // reallocations.
    out_.reserve(1 << 16);
    out_.append("{\"formatVersion\":").append(QByteArray::number(archive.formatVersion));
    out_.append(",\"exportedAt\":").append(seconds(archive.exportedAt));
    out_.append(",\"exportedBy\":");
    string(archive.exportedBy);
    out_.append(",\"routers\":");
    list(archive.routers, [this](const RouterConnection &router) { record(router.toJson()); });
    out_.append(",\"panels\":");
    map(archive.panels, [this](const QList<SubPanel> &panels) {
        list(panels, [this](const SubPanel &panel) { record(panel.toJson()); });
    });
    out_.append(",\"activePanels\":");
    map(archive.activePanels, [this](const QUuid &id) { string(Json::uuidText(id)); });
    out_.append(",\"salvos\":");
    map(archive.salvos,
        [this](const QList<Salvo> &salvos) { list(salvos, [this](const Salvo &one) { salvo(one); }); });
    out_.append(",\"labels\":");
    map(archive.labels, [this](const PortLabels &labels) {
        out_.append("{\"sources\":");
        labelSide(labels.sources);
        out_.append(",\"destinations\":");
        labelSide(labels.destinations);
        out_.append('}');
    });
    // Absent groups and an empty list stay distinct: the first writes no key, the second writes
    // [].
    if (archive.groups) {
        out_.append(",\"groups\":");
        list(*archive.groups, [this](const DeviceGroup &group) { record(group.toJson()); });
    }
    out_.append('}');
    // out_ is a member, so a plain return would copy it; the move hands the buffer itself to the
    // caller.
    return std::move(out_);
}
