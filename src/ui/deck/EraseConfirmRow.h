#pragma once

#include "erase/ErasePhrase.h"

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QGraphicsOpacityEffect;
class QLabel;
class QPushButton;
class SymbolView;

// One deck of the erase confirmation: its tick (or the blocked mark), its seal, name, address and
// the count or reason line. A click anywhere on an unblocked row toggles its tick.
class EraseConfirmRow : public QWidget {
    Q_OBJECT
public:
    struct Look {
        QString name;
        QString host;
        bool blocked = false;
        bool ticked = false;
        bool verified = false;
        QString line; // the reason of a blocked row, else the seal's counts or headline
        QString remedy; // the one remedy's button title; empty shows none
        bool operator==(const Look &) const = default;
    };

    EraseConfirmRow(const QUuid &id, QWidget *parent = nullptr);

    const QUuid &id() const { return id_; }
    const Look &look() const { return look_; }
    // Shows the row's values; equal values change nothing.
    void show(const Look &look);

    QCheckBox *checkBox() const { return check_; }
    QPushButton *remedyButton() const { return remedy_; }
    QLabel *line() const { return line_; }

    std::function<void(const QUuid &id)> onToggle;
    std::function<void(const QUuid &id)> onRemedy;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void alignLine();

    QUuid id_;
    Look look_;
    bool shown_ = false;
    QCheckBox *check_;
    SymbolView *blockedMark_;
    SymbolView *seal_;
    QLabel *name_;
    QLabel *host_;
    QLabel *line_;
    QPushButton *remedy_;
    QGraphicsOpacityEffect *fade_;
};
