#pragma once

#include <QObject>

// The desktop's increased-contrast and reduce-motion settings, read from the settings portal
// (both off without one). Views read them when they paint or animate and follow `changed`.
class AccessibilitySettings : public QObject {
    Q_OBJECT
public:
    static AccessibilitySettings &shared();

    // Starts following the portal; called once at start-up.
    void watchDesktop();

    bool increasedContrast() const { return increasedContrast_; }
    bool reduceMotion() const { return reduceMotion_; }
    void setIncreasedContrast(bool on);
    void setReduceMotion(bool on);

Q_SIGNALS:
    void changed();

private:
    AccessibilitySettings() = default;
    void apply(const QString &group, const QString &key, const QVariant &value);

    bool increasedContrast_ = false;
    bool reduceMotion_ = false;
    bool watching_ = false;
};
