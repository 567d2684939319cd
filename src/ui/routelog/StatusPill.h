#pragma once

#include "core/ConnectionStatus.h"

#include <QWidget>

class StatusBadge;

// The connection state as a word in a small capsule: "Online", "Connecting…", "Error", "Offline".
// A demo device reads "Online" too. Read aloud as "Connection" with the state in words.
class StatusPill : public QWidget {
    Q_OBJECT
public:
    explicit StatusPill(const ConnectionStatus &status, QWidget *parent = nullptr);
    void setStatus(const ConnectionStatus &status);
    StatusBadge *badge() const { return badge_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StatusBadge *badge_;
};
