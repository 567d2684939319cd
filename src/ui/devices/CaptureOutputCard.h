#pragma once

#include "ui/design/KeyedRows.h"
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QComboBox;
class QVBoxLayout;
class RouterController;

// The "Video Output" card of a DeckLink card in this computer: one picker per output setting the
// driver publishes. Its rows follow the settings map; the host panels show the card only when it
// has rows.
class CaptureOutputCard : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString key;
        QString symbol;
        QStringList options;
        std::optional<QString> footnote;
        bool operator==(const Row &) const = default;
    };

    explicit CaptureOutputCard(RouterController &controller, QWidget *parent = nullptr);

    static QList<Row> rows(const QMap<QString, QString> &config);
    QList<QComboBox *> pickers() const;

private:
    void refresh();
    KeyedRows::Row row(const QString &key, QWidget *parent);

    RouterController &controller_;
    KeyedRows *list_;
    QList<Row> shown_;
};
