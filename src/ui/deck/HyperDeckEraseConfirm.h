#pragma once

#include "core/RouterConnection.h"
#include "erase/ErasePhrase.h"
#include "erase/HyperDeckFormatter.h"
#include "ui/design/TurnCoalescer.h"
#include "ui/design/VTSegment.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <functional>
#include <optional>

class ConnectionStore;
class DeckSealWatch;
class EraseConfirmRow;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RouterController;
class VTNotice;
struct DeckSeal;
struct ErasePlanRow;

// The gate before the media of one deck, or of the decks of a group, is erased: the decks of the
// press with what the offload vouches for on each, their ticks and why some cannot be erased, the
// filesystem, and a typed phrase whose wording follows how safe the press is. It only decides:
// `confirm` gets the decision once and the opener runs the erase. The list and the ticks are
// frozen at the first show; the plan is read again once per event-loop turn after a change of
// what it reads, and once more at the press.
class HyperDeckEraseConfirm : public QDialog {
    Q_OBJECT
public:
    struct Scope {
        enum class Kind { deck, group };
        Kind kind = Kind::deck;
        RouterConnection deck; // a deck scope's deck
        QString name; // a group scope's name
        qint64 reach = 0; // how many group members the press reaches (the sheet does not read it)

        static Scope ofDeck(const RouterConnection &deck);
        static Scope ofGroup(const QString &name, qint64 reach);
        QString subtitle() const;
        QString groupName() const;
    };
    using Plan = std::function<QList<ErasePlanRow>()>;
    using Confirm = std::function<void(HyperDeckFormatter::Filesystem filesystem, const QSet<QUuid> &included,
                                       const QSet<QUuid> &forced, const QString &phrase)>;
    using Remedy = std::function<void(EraseBlock::Remedy remedy, const RouterConnection &deck)>;

    static inline const QString filesystemKey = QStringLiteral("hyperdeck.eraseFilesystem");

    // `remedy` empty: blocked rows show their reason only.
    HyperDeckEraseConfirm(const Scope &scope, Plan plan, Confirm confirm, Remedy remedy = {},
                          QWidget *parent = nullptr);
    ~HyperDeckEraseConfirm() override;

    // What the plan reads: a change of the store or of a listed deck's controller re-reads it on
    // the next turn (the erase runner is always followed).
    void follow(ConnectionStore &store);
    void follow(RouterController &controller);
    // Re-reads the plan on the next turn.
    void replan();
    // Re-reads the plan now (tests and benchmarks).
    void redraw();

    // --- The rules of the sheet, as pure functions of the rows and the ticks.
    static bool fullyVerified(const DeckSeal &seal);
    static QList<ErasePlanRow> effective(const QList<ErasePlanRow> &listed, const QSet<QUuid> &included);
    static QList<EraseSubject> subjects(const QList<ErasePlanRow> &press);
    static QStringList rule(const QList<ErasePlanRow> &press, const QString &groupName);
    static QString title(const QList<ErasePlanRow> &listed, const QSet<QUuid> &included);
    static QString selectionLine(const QList<ErasePlanRow> &listed, const QSet<QUuid> &included);
    static bool anyway(const QList<ErasePlanRow> &press);
    static std::optional<EraseBlock::Remedy> remedyOf(EraseBlock::Kind kind);
    static QString remedyTitle(EraseBlock::Remedy remedy);
    static HyperDeckFormatter::Filesystem filesystemOf(const QString &raw);
    // The format choice of every erase sheet, in one order, so a destructive pick never changes place.
    static QList<VTSegment::Item> filesystemChoices();
    static QString filesystemNote(const QString &raw);

    // --- What a test or the keyboard reaches.
    QLineEdit *phraseField() const { return phrase_; }
    QPushButton *eraseButton() const { return erase_; }
    QPushButton *cancelButton() const { return cancel_; }
    QPushButton *allButton() const { return all_; }
    QPushButton *noneButton() const { return none_; }
    VTSegment *filesystemPicker() const { return filesystem_; }
    QLabel *titleLabel() const { return title_; }
    QLabel *promptLabel() const { return prompt_; }
    QLabel *selectionLabel() const { return selection_; }
    QLabel *emptyLabel() const { return empty_; }
    QLabel *filesystemNoteLabel() const { return note_; }
    QList<EraseConfirmRow *> rows() const;
    const std::optional<QString> &changedSentence() const { return changed_; }
    const QSet<QUuid> &included() const { return included_; }
    const QStringList &drawnRule() const { return drawn_; }
    int redraws() const { return redraws_; }

    // Fires as Return in the phrase field and the erase button do, with the phrases drawn.
    void fire();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void freeze(const QList<ErasePlanRow> &rows);
    QList<ErasePlanRow> listed(const QList<ErasePlanRow> &rows) const;
    void showRows(const QList<ErasePlanRow> &rows);
    void showRisk();
    void showChanged();
    void showPhraseState();
    void toggle(const QUuid &id);
    void setIncluded(const QSet<QUuid> &included);
    void offerRemedy(const QUuid &id);
    void chainTabs();

    Scope scope_;
    Plan plan_;
    Confirm confirm_;
    Remedy remedy_;
    QString typed_;
    std::optional<QString> changed_;
    QList<QUuid> order_;
    QSet<QUuid> included_;
    bool opened_ = false;
    bool fired_ = false;
    TurnCoalescer replanTurn_;
    int redraws_ = 0;
    QStringList drawn_;
    QList<ErasePlanRow> shown_;
    QSet<QObject *> followed_;
    ConnectionStore *store_ = nullptr;
    DeckSealWatch *sealWatch_ = nullptr;

    QLabel *title_ = nullptr;
    QLabel *subtitle_ = nullptr;
    QVBoxLayout *riskSlot_ = nullptr;
    VTNotice *risk_ = nullptr;
    std::optional<std::pair<QString, QString>> riskShown_;
    QWidget *selectionRow_ = nullptr;
    QLabel *selection_ = nullptr;
    QPushButton *all_ = nullptr;
    QPushButton *none_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QVBoxLayout *rowsLayout_ = nullptr;
    QHash<QUuid, EraseConfirmRow *> rowWidgets_;
    QWidget *gate_ = nullptr;
    QVBoxLayout *changedSlot_ = nullptr;
    VTNotice *changedNotice_ = nullptr;
    QLabel *prompt_ = nullptr;
    QLineEdit *phrase_ = nullptr;
    VTSegment *filesystem_ = nullptr;
    QLabel *note_ = nullptr;
    QLabel *empty_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPushButton *erase_ = nullptr;
    bool eraseAnyway_ = false;
};
