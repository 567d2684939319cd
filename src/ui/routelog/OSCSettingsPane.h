#pragma once

#include <QWidget>

class OSCServer;
class QCheckBox;
class QComboBox;
class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The OSC page of the settings: switches the OSC server on and off, sets its port, who may send
// and where feedback goes, shows what the server is doing, and lists each device's addresses.
// The controls write the server's preferences; every change asks the server to apply them once.
class OSCSettingsPane : public QWidget {
    Q_OBJECT
public:
    explicit OSCSettingsPane(OSCServer &server, QWidget *parent = nullptr);

    // How often the pane asked the server to apply the preferences.
    qint64 applies() const { return applies_; }
    // The status block's lines, top to bottom.
    QStringList statusLines() const;
    // The symbol drawn before the phase line, and its side in a line of `font`.
    QString phaseSymbol() const { return phaseSymbolName_; }
    static int phaseSymbolSide(const QFont &font);
    // The feedback port as the field shows a stored value, and the value typed text stores.
    static QString feedbackPortText(qint64 stored);
    static qint64 feedbackPortValue(const QString &typed);
    // Allow-list entries that are no address or range written in full; they are ignored.
    static QStringList invalidSenders(const QString &text);

    QCheckBox *enabledToggle() const { return enabled_; }
    QComboBox *acceptFrom() const { return acceptFrom_; }
    QLineEdit *portField() const { return port_; }
    QLineEdit *feedbackHostField() const { return feedbackHost_; }
    QLineEdit *feedbackPortField() const { return feedbackPort_; }
    QLineEdit *allowedField() const { return allowed_; }
    QPushButton *addressesButton() const { return addresses_; }

private:
    void load();
    void apply();
    void refreshEnabled();
    void refreshStatus();

    OSCServer &server_;
    QCheckBox *enabled_;
    QComboBox *acceptFrom_;
    QLineEdit *port_;
    QLineEdit *feedbackHost_;
    QLineEdit *feedbackPort_;
    QLineEdit *allowed_;
    QLabel *phaseSymbol_;
    QString phaseSymbolName_;
    QLabel *phase_;
    QLabel *lastHeard_;
    QLabel *subscribers_;
    QLabel *warnings_;
    QPushButton *addresses_;
    qint64 applies_ = 0;
};
