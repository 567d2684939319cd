#pragma once

#include "core/ConnectionStatus.h"

#include <QVariantMap>
#include <QWidget>

#include <optional>

class ConnectionStore;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class RouterController;
class SymbolView;

// What a device panel shows while its device is not connected: the device's name, type and
// address, its connection state, the reason of the last failure, and the ways forward: connect
// (or cancel the attempt), change the address or settings, and report the problem.
class ConnectPrompt : public QWidget {
    Q_OBJECT
public:
    // `store` none, or no device editor registered: the address/settings action is left out.
    ConnectPrompt(RouterController &controller, ConnectionStore *store, QWidget *parent = nullptr);

    // The failure message of a failed status, else the controller's last error, else, while the
    // device is dialled again, the failure of the attempt before, else why the session was lost.
    // What went wrong stays in view across the attempts instead of going at each new one.
    static std::optional<QString> promptDetail(const RouterController &controller);
    // Why the last session ended, when the detail says something else.
    static std::optional<QString> lossLine(const RouterController &controller);
    // What a problem report started here carries.
    static QVariantMap reportContext(const RouterController &controller);
    // "Change Address…" or "Device Settings…" by the record's own vendor; empty for none.
    static QString settingsTitle(const RouterController &controller);

    QPushButton &connectButton() const { return *connect_; }
    QLabel *kindLine() const { return kindLine_; }
    QPushButton *settingsButton() const { return settings_; }
    QLabel &detailLabel() const { return *detail_; }
    QLabel &lossLabel() const { return *lost_; }
    QWidget *reportButton() const { return report_; }

private:
    void refresh();

    RouterController &controller_;
    SymbolView *symbol_;
    QLabel *title_;
    QLabel *kindLine_;
    QWidget *pill_ = nullptr;
    ConnectionStatus pillStatus_;
    QLabel *lost_;
    QLabel *detail_;
    QPushButton *connect_;
    QPushButton *settings_ = nullptr;
    QWidget *report_ = nullptr;
    QVBoxLayout *column_;
    QHBoxLayout *actions_ = nullptr;
};
