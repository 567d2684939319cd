#pragma once

#include "ui/adddevice/AddDeviceSeed.h"
#include "ui/design/KeyedWidgets.h"
#include "ui/design/TurnCoalescer.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/LedgerLabel.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class FormSection;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RouterController;
class RouterEditorModel;

// The device editor form: its sections in a scroll area, the add-device flow's strip and the
// commit buttons. Every section is brought up to date in place, once per event-loop turn however
// many edits came in it; when the set of sections changes (another type, real or simulated, a
// camera's model chosen), the sections both forms have stay, with the keyboard, and only the
// others come or go. A type's own protocol sections are that type's.
//
// Embedding: make the model (RouterEditorModel::forSeed for the add sheet), then
// `new RouterEditor(model, page)`; the model's onFinish and onShowReceipt steer the sheet.
class RouterEditor : public QWidget {
    Q_OBJECT
public:
    // Takes the model over (it becomes the editor's child).
    explicit RouterEditor(RouterEditorModel *model, QWidget *parent = nullptr);
    ~RouterEditor() override;

    RouterEditorModel *model() const { return model_; }
    QString title() const;
    const QList<AddCommit::Control> &controls() const { return controls_; }
    QPushButton *button(AddCommit::Control control) const;
    FormSection *section(EditorRules::Section section) const;
    QList<FormSection *> sections() const;
    QLabel *ledger() const { return ledger_; }
    // The height that shows the whole form without scrolling.
    int preferredHeight() const;
    // Brings the form up to date now instead of at the end of the event-loop turn.
    void refreshNow();

Q_SIGNALS:
    void titleChanged(const QString &title);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct Placed {
        EditorRules::Section section;
        FormSection *widget;
        std::function<void()> refresh;
    };

    void schedule();
    void refresh();
    void followController();
    void placeSections();
    KeyedWidgets::Item makeSection(const QString &key);
    void refocus();
    void rebuildButtons();
    void refreshButtons();
    void refreshLedger();
    void commit(AddCommit::Control control);
    // The keys of the sections the record shows now.
    QStringList sectionKeys() const;

    RouterEditorModel *model_;
    QScrollArea *scroll_;
    QWidget *content_ = nullptr;
    // The name of the control the keyboard was on when the form was made again.
    QString refocus_;
    QVBoxLayout *contentLayout_ = nullptr;
    QWidget *strip_;
    LedgerLabel *ledger_;
    QLabel *saveError_;
    QWidget *buttonRow_;
    KeyedWidgets sections_{[this](const QString &key) { return makeSection(key); }};
    QHash<QString, std::vector<Placed>> placedByKey_;
    std::vector<Placed> placed_;
    QList<AddCommit::Control> controls_;
    QHash<int, QPushButton *> buttons_;
    QString title_;
    QPointer<RouterController> followed_;
    QMetaObject::Connection following_;
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
};
