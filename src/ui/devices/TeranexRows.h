#pragma once

#include "drivers/devices/TeranexConfig.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;
class RouterController;
class TeranexSlider;
namespace TeranexRules {
struct Entries;
}

// Makes the converter panel's rows bound to one setting each and keeps them current: every row
// registers how it updates itself, and all of them run on each change of the controller, so a
// row is never rebuilt for a new value (an open picker, focus and a drag survive the polls).
class TeranexRows : public QObject {
    Q_OBJECT
public:
    TeranexRows(RouterController &controller, QObject *parent);

    QString value(const QString &block, const QString &key) const;

    QWidget *readout(const QString &title, const std::function<QString()> &value, const QString &symbol);
    QWidget *toggle(const QString &title, const QString &block, const QString &key, const QString &symbol,
                    const std::optional<QString> &footnote = std::nullopt);
    QWidget *stepper(const QString &title, const QString &block, const QString &key, qint64 lower,
                     qint64 upper, const QString &symbol);
    QWidget *patternPicker(const QString &title, const QString &key, const QString &symbol,
                           const std::optional<QString> &footnote);
    // A picker whose entries follow the settings; `choose` gets the picked entry's identity.
    QWidget *picker(const QString &title, const QString &symbol,
                    const std::function<TeranexRules::Entries()> &entries,
                    const std::function<void(const QString &id)> &choose,
                    const std::optional<QString> &footnote = std::nullopt);
    // A slider whose control (a level's range) may follow other settings.
    TeranexSlider *slider(const std::function<TeranexConfig::Control()> &control);
    // Any other piece that follows the settings.
    void follow(const std::function<void()> &update);

    void refresh();
    QList<TeranexSlider *> sliders() const { return sliders_; }

private:
    RouterController &controller_;
    QList<std::function<void()>> updates_;
    QList<TeranexSlider *> sliders_;
};
