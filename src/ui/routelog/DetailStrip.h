#pragma once

#include "routelog/RouteLogEntry.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;
class RouteLog;

// The card under the route log list that details the selected entry: its whole line, the proof of
// who made it, and quick actions (narrow to this output or input, the press it belongs to, the
// later change that superseded it). The superseded link follows the log live.
class DetailStrip : public QWidget {
    Q_OBJECT
public:
    using Pin = std::function<void(std::optional<qint64> destination, std::optional<qint64> source)>;
    using Jump = std::function<void(const RouteLogEntry &entry)>;

    DetailStrip(RouteLog &log, Pin pin, Jump jump, QWidget *parent = nullptr);

    void setEntry(const std::optional<RouteLogEntry> &entry);
    const std::optional<RouteLogEntry> &entry() const { return entry_; }

    QPushButton *onlyOut() const { return onlyOut_; }
    QPushButton *onlyIn() const { return onlyIn_; }
    QToolButton *superseded() const { return superseded_; }
    QLabel *pressLabel() const { return press_; }

private:
    void refresh();

    RouteLog &log_;
    Pin pin_;
    Jump jump_;
    std::optional<RouteLogEntry> entry_;
    std::optional<RouteLogEntry> superseder_;
    QLabel *sentence_;
    QLabel *proof_;
    QPushButton *onlyOut_;
    QPushButton *onlyIn_;
    QLabel *press_;
    QToolButton *superseded_;
};
