#pragma once

#include <QObject>

// The operator's choice about usage statistics and which version of the usage notice they have
// seen. Only the consent state lives here; nothing is sent from this build. Main thread only.
class Analytics : public QObject {
    Q_OBJECT
public:
    static Analytics &shared();
    // Reads the stored choice afresh (tests write the preferences, then reload).
    void reload();

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int disclosureVersion() const { return disclosureVersion_; }
    // 3 with a product-analytics key in the build, 1 without.
    static int currentDisclosureVersion();
    // Records the current notice as seen; at or above it nothing changes.
    void acknowledgeDisclosure();

Q_SIGNALS:
    void changed();

private:
    Analytics();

    bool enabled_ = true;
    int disclosureVersion_ = 0;
};
