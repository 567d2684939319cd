#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ATEMTenthsSlider;
class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QToolButton;
class QVBoxLayout;
class RouterController;
class SwitcherButton;

// The keyers card's content: an on-air row per group (downstream keyers with their own AUTO),
// and under each a "Setup" disclosure with every keyer's sources, type or pre-multiplied
// switch, clip and gain. Everything shown is what the switcher reports; a keyer's controls stay
// the same widgets for as long as the switcher has the keyer, whatever its sources are called.
class ATEMKeyersCard : public QWidget {
    Q_OBJECT
public:
    ATEMKeyersCard(RouterController &controller, QWidget *parent = nullptr);

    // Whether the card has anything to show: a keyer in either group.
    static bool applies(const QMap<QString, QString> &settings);
    void refresh();

    struct Keyer {
        SwitcherButton *onAir = nullptr;
        SwitcherButton *autoButton = nullptr;
        QComboBox *fill = nullptr;
        QComboBox *key = nullptr;
        QComboBox *type = nullptr;
        QCheckBox *premultiplied = nullptr;
        QWidget *clipAndGain = nullptr;
        ATEMTenthsSlider *clip = nullptr;
        ATEMTenthsSlider *gain = nullptr;
        QWidget *setup = nullptr; // the keyer's setup rows, once the section has opened
    };
    struct Group {
        bool upstream = true;
        QWidget *block = nullptr;
        QHBoxLayout *buttons = nullptr; // on-air buttons, then a downstream group's AUTO buttons
        QToolButton *disclosure = nullptr;
        QWidget *detail = nullptr;
        QList<Keyer> keyers;
    };
    const QList<Group> &groups() const { return groups_; }
    bool showingDetail(bool upstream) const { return upstream ? showingUSK_ : showingDSK_; }

private:
    void fitGroups(int usk, int dsk);
    Group makeGroup(bool upstream);
    void fitKeyers(Group &group, int count);
    void addKeyer(Group &group, int n);
    void addSetup(Group &group, int n);
    void openSetup(bool upstream, bool open);
    void showKeyer(const Group &group, int n, const Keyer &keyer, const QMap<QString, QString> &settings,
                   bool connected);
    void send(const QString &value);

    RouterController &controller_;
    QVBoxLayout *stack_;
    QWidget *between_ = nullptr; // the line between the two groups while both are shown
    QList<Group> groups_;
    QList<std::pair<int, QString>> sources_;
    bool showingUSK_ = false;
    bool showingDSK_ = false;
};
