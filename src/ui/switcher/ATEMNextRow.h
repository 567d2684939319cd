#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

class QHBoxLayout;
class SwitcherButton;

// The next-transition heading and its layer buttons: BKGD, then KEY 1 … KEY n. A press sends the
// set with that layer toggled; the set never becomes empty.
class ATEMNextRow : public QWidget {
    Q_OBJECT
public:
    explicit ATEMNextRow(QWidget *parent = nullptr);

    void show(const QMap<QString, QString> &settings, bool connected);
    const QList<SwitcherButton *> &buttons() const { return buttons_; }

Q_SIGNALS:
    void command(const QString &value);

private:
    void fit(int keyers);

    QHBoxLayout *row_;
    QList<SwitcherButton *> buttons_;
    QList<quint8> flags_;
    QMap<QString, QString> settings_;
    int keyers_ = -1;
};
