#pragma once

#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QToolButton;
class RouterController;
struct DeckPanelState;

// The "Signal" card: where the deck takes video, audio, timecode and reference from, each a
// pop-up of the protocol's values that writes the choice back, and the format arriving on the
// selected input.
class DeckSignalCard : public QWidget {
    Q_OBJECT
public:
    DeckSignalCard(RouterController &controller, QWidget *parent = nullptr);
    QWidget *heading() const { return heading_; }
    void show(const DeckPanelState &state);

    std::function<void()> onConnections;

    QComboBox *choice(const QString &key) const;
    QLabel *inputFormat() const { return input_; }
    QToolButton *connectionsButton() const { return connections_; }

private:
    QWidget *settingRow(const QString &title, const QString &symbol, const QString &key,
                        const QStringList &choices);
    void showChoice(QComboBox *box, const QStringList &offered, const DeckPanelState &state);
    void paintInputMark();

    RouterController &controller_;
    QWidget *heading_;
    QToolButton *connections_;
    QList<QComboBox *> boxes_;
    QList<QStringList> offered_;
    QLabel *input_;
    QLabel *inputMark_;
    bool inputMissing_ = false;
};
