#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The rules of the deck settings sheet's controls, as pure functions of the deck's settings map.
namespace DeckSettingsRules {

struct Option {
    QString text;
    QString value;
    bool operator==(const Option &) const = default;
};

// A picker's options: a reported value outside the list first, marked as set on the deck.
QList<Option> pickerOptions(const QString &current, const QStringList &choices);
bool pickerEnabled(bool connected, const QString &current);

// The file format picker's rows: a current format offered nowhere first, then each family of the
// deck's model under its name, then the formats the model does not list.
struct FormatPicker {
    struct Entry {
        QString label;
        QString format;
        bool operator==(const Entry &) const = default;
    };
    struct Section {
        QString title;
        QList<Entry> entries;
        bool operator==(const Section &) const = default;
    };
    std::optional<QString> setOnDeck; // a current format offered nowhere
    QList<Section> families;
    QList<Entry> notListed;
    bool enabled = false;
    bool operator==(const FormatPicker &) const = default;
};
FormatPicker formatPicker(const QMap<QString, QString> &settings, bool connected, bool recording);

struct Storage {
    QStringList shares;
    QString shareSelected;
    QStringList drives;
    QString driveSelected;
    bool operator==(const Storage &) const = default;
};
// None when the deck reports no storage worth a section.
std::optional<Storage> storage(const QMap<QString, QString> &settings);

// The height of the sheet for a main window of `windowHeight`.
int height(double windowHeight);

} // namespace DeckSettingsRules
