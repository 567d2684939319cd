/*
 * Declares a widget that is handed everything it shows as one State through present() and answers
 * through signals, so whoever owns it decides what an add, a stop or an open does. The
 * addRequested and byAddressRequested signals carry a whole device and openRequested a whole saved
 * entry, so a receiver need not look one up. The private show methods each take a part of the
 * section, and the row builders get a key or name and return a KeyedRows::Row.
 */
#pragma once

#include "ui/adddevice/DiscoveredAdding.h"
#include "ui/adddevice/DiscoveredList.h"
#include "ui/design/KeyedRows.h"

#include <QWidget>

class FoundCard;
class QLabel;
class QPushButton;
class QToolButton;
class Spinner;
class SymbolView;

// The first section of the add sheet: the devices announcing themselves, the batch line, the
// devices a batch did not reach and the disclosure of those already saved.
class FoundSection : public QWidget {
    Q_OBJECT
public:
    // The lists are held by value, while discovery is a borrowed pointer that may be null and must
    // outlive the use made of it. An unset resolving or batch means there is none, which differs
    // from an empty string or a default progress.
    struct State {
        const RouterDiscovery *discovery = nullptr;
        bool settled = false;
        QString search;
        QList<RouterDiscovery::Device> visible;
        QList<DiscoveredList::SavedPair> alreadySaved;
        QList<RouterDiscovery::Device> skipped;
        std::optional<QString> resolving;
        std::optional<BatchProgress> batch;
    };

    explicit FoundSection(QWidget *parent = nullptr);
    void present(const State &state);
    FoundCard *card() const { return card_; }
    QPushButton *addAllButton() const { return addAll_; }
    QLabel *standLabel() const { return standLabel_; }

Q_SIGNALS:
    void addRequested(const RouterDiscovery::Device &device);
    void addAllRequested();
    void stopRequested();
    void byAddressRequested(const RouterDiscovery::Device &device);
    void openRequested(const RouterConnection &entry);

private:
    void showStand(DiscoveredList::Stand stand, const State &state);
    void showBatchLine(const State &state);
    void showSkipped(const QList<RouterDiscovery::Device> &skipped);
    KeyedRows::Row skippedRow(const QString &name, QWidget *parent);
    void showSaved();
    KeyedRows::Row savedRow(const QString &key, QWidget *parent);

    QWidget *heading_;
    QWidget *stand_;
    SymbolView *standSymbol_;
    Spinner *standSpinner_;
    QLabel *standLabel_;
    FoundCard *card_;
    QWidget *batchLine_;
    QPushButton *addAll_;
    QWidget *progress_;
    QLabel *progressLabel_;
    KeyedRows *skipped_;
    QList<RouterDiscovery::Device> skippedDevices_;
    QToolButton *savedToggle_;
    KeyedRows *savedRows_;
    QList<DiscoveredList::SavedPair> saved_;
};
