#pragma once

#include "erase/EraseLedger.h"

#include <QDateTime>
#include <QWidget>

#include <functional>

class FoldToggle;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class Spinner;

// One deck of an erase run's card: the state's mark, the name, address and elapsed time, the
// state's sentence, the stale warning, the re-read and the retraction, and for a settled deck its
// receipt with the foldable wire exchange.
class EraseRunRow : public QWidget {
    Q_OBJECT
public:
    explicit EraseRunRow(QWidget *parent = nullptr);

    // Rebuilds the row when the entry changed; otherwise only the times are brought up to `now`.
    // Gives true when it rebuilt.
    bool show(const EraseEntry &entry, const QDateTime &now, bool open);

    // The elapsed time, painted at the header's trailing end so that a tick repaints only it.
    const QString &elapsedText() const { return elapsedText_; }
    QLabel *staleLabel() const { return stale_; }
    QLabel *stateLabel() const { return state_; }
    QLabel *rereadLabel() const { return reread_; }
    FoldToggle *fold() const { return fold_; }
    QPlainTextEdit *transcriptBox() const { return box_; }
    QPushButton *copyButton() const { return copy_; }
    QPushButton *openButton() const { return openDeck_; }
    QString symbol() const { return symbol_; }
    // The turning mark of a step under way; hidden when the state has a symbol.
    Spinner *spinner() const { return spinner_; }

    std::function<void(const QUuid &id, bool open)> onFold;
    std::function<void(const QUuid &id)> onOpen;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void build(const EraseEntry &entry, bool open);
    void showTimes(const QDateTime &now);

    EraseEntry entry_;
    bool built_ = false;
    QString shownTranscript_;
    QString symbol_;
    QVBoxLayout *lines_ = nullptr;
    QString elapsedText_;
    QLabel *state_ = nullptr;
    QLabel *stale_ = nullptr;
    QLabel *reread_ = nullptr;
    FoldToggle *fold_ = nullptr;
    QPlainTextEdit *box_ = nullptr;
    QPushButton *copy_ = nullptr;
    QPushButton *openDeck_ = nullptr;
    QWidget *content_ = nullptr;
    Spinner *spinner_ = nullptr;
};
