#pragma once

#include <QMap>
#include <QWidget>

class QLabel;
class RouterController;

// What an AJA Ki Pro has told: its family, transport, current clip and media, a warning while its
// media is shared over the network, and what the panel can do with it. Values are selectable.
class KiProDeckCard : public QWidget {
    Q_OBJECT
public:
    explicit KiProDeckCard(RouterController &controller, QWidget *parent = nullptr);
    void show(const QMap<QString, QString> &config);

    QLabel *value(const QString &title) const { return values_.value(title); }
    QWidget *dataLanWarning() const { return dataLan_; }

    static QString reading(const QMap<QString, QString> &config, const QString &parameter,
                           const QString &key);
    static QString media(const QMap<QString, QString> &config);

private:
    QWidget *fact(const QString &title, const QString &symbol, const std::optional<QString> &footnote);

    QMap<QString, QLabel *> values_;
    QWidget *dataLan_;
};
