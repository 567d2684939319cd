#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class ATEMTenthsSlider;
class QCheckBox;
class QComboBox;
class QToolButton;
class QVBoxLayout;
class RouterController;
class SwitcherButton;

// The keyers card's content: an on-air row per group (downstream keyers with their own AUTO),
// and under each a "Setup" disclosure with every keyer's sources, type or pre-multiplied
// switch, clip and gain. Everything shown is what the switcher reports.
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
    };
    struct Group {
        bool upstream = true;
        QToolButton *disclosure = nullptr;
        QWidget *detail = nullptr;
        QList<Keyer> keyers;
    };
    const QList<Group> &groups() const { return groups_; }
    bool showingDetail(bool upstream) const { return upstream ? showingUSK_ : showingDSK_; }

private:
    void rebuild(int usk, int dsk, const QList<std::pair<int, QString>> &sources);
    Group makeGroup(bool upstream, int count, const QList<std::pair<int, QString>> &sources);
    QWidget *makeDetail(Group &group, int count, const QList<std::pair<int, QString>> &sources);
    void showKeyer(const Group &group, int n, const Keyer &keyer, const QMap<QString, QString> &settings,
                   bool connected);
    void send(const QString &value);

    RouterController &controller_;
    QVBoxLayout *stack_;
    QList<Group> groups_;
    std::tuple<int, int, QList<std::pair<int, QString>>> built_{-1, -1, {}};
    bool showingUSK_ = false;
    bool showingDSK_ = false;
};
