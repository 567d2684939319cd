#pragma once

#include "erase/EraseLedger.h"
#include "ui/design/SystemColor.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class TimeTicker;
class EraseRunRow;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class TransferBar;

// One group erase run: live progress redrawn every 5 s while a deck is pending, then the run's
// receipt with each deck's verdict, what was known at the press, what was typed and the wire
// exchange. A view over a copy of the run: it sends nothing and changes nothing.
class EraseRunCard : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 tickMs = 5000;
    static constexpr qint64 staleAfterSeconds = 120;

    EraseRunCard(const EraseRun &run, std::function<void(const QUuid &id)> onOpen, QWidget *parent = nullptr);
    ~EraseRunCard() override;

    // The panel's next copy of the run; the unfolded exchanges stay unfolded.
    void setRun(const EraseRun &run);
    const EraseRun &run() const { return run_; }

    // --- The card's rules.
    static SystemColor tint(EraseState::Kind state);
    // The state's symbol; empty for the pending steps that show a spinner.
    static QString symbol(EraseState::Kind state);
    static bool offersOpen(EraseState::Kind state);
    static SystemColor headlineTint(const EraseRun::Census &census);
    static QString elapsed(const QDateTime &from, const QDateTime &to);
    // The reference time of a settled run: its latest finish, else its start.
    static QDateTime settledNow(const EraseRun &run);
    // The latest 5-second tick anchored at `start` that is not after `at`.
    static QDateTime tickAt(const QDateTime &start, const QDateTime &at);
    static std::optional<QString> staleLine(const EraseEntry &entry, const QDateTime &now);
    static QString pressLine(const EraseEntry &entry);
    static QString typedLine(const EraseEntry &entry);
    static SystemColor rereadTint(const QString &reread);

    // --- What a test reaches.
    QDateTime now() const { return now_; }
    bool isLive() const;
    const QSet<QUuid> &openTranscripts() const { return open_; }
    QLabel *headlineLabel() const { return headline_; }
    QLabel *footageLabel() const { return footage_; }
    TransferBar *progressBar() const { return bar_; }
    EraseRunRow *rowOf(const QUuid &id) const { return rows_.value(id); }
    int rowRebuilds() const { return rebuilds_; }

private:
    void showHeadline();
    void showRows();

    EraseRun run_;
    std::function<void(const QUuid &id)> onOpen_;
    QSet<QUuid> open_;
    QDateTime now_;
    int rebuilds_ = 0;
    TimeTicker *timeline_;
    TimeTicker *sinceTicker_;
    QLabel *headline_;
    QLabel *action_;
    QLabel *since_;
    TransferBar *bar_;
    QLabel *footage_;
    QScrollArea *scroll_;
    QVBoxLayout *rowsLayout_;
    QHash<QUuid, EraseRunRow *> rows_;
};
