#pragma once

#include <QObject>

#include <functional>
#include <optional>

// The switcher panel's keyboard: Space cuts, Return and Enter run an auto transition, digits
// pick a source for preview, or for program with Ctrl held or while hot switching is latched.
// A lone tap of Ctrl (nothing pressed, clicked or scrolled while it was down) toggles the latch.
class ATEMHotKeys : public QObject {
    Q_OBJECT
public:
    explicit ATEMHotKeys(QObject *parent = nullptr);
    ~ATEMHotKeys() override;

    bool hotSwitching() const { return hotSwitching_; }
    bool isMonitoring() const { return monitoring_; }

    std::function<void(int source, bool program)> onSource;
    std::function<void()> onCut;
    std::function<void()> onAuto;

    // Watches Ctrl through an application event filter that never consumes an event.
    void start();
    void stop();
    // One key press; true when it is a hot key. `nativeScanCode` places a shifted digit whose
    // character the layout changed.
    bool handle(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);

    // The digit of a key: Qt's own, else the key's place in the main digit row.
    static std::optional<int> digit(int key, quint32 nativeScanCode);

Q_SIGNALS:
    void hotSwitchingChanged(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setHotSwitching(bool on);

    bool hotSwitching_ = false;
    bool monitoring_ = false;
    bool controlWasDown_ = false;
    bool controlUsedInCombo_ = false;
};
