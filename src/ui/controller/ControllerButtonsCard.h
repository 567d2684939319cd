#pragma once

#include "ui/controller/ButtonRowEditor.h"
#include "ui/controller/DeskButtons.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class DeskButtonListModel;
class QLabel;
class QListView;
class QSpinBox;
class QToolButton;
class RouterCard;
class WrapLabel;

// The desk buttons card: one painted row per hardware button with its pencil button, the count
// of buttons, the notice about rules a camera move left unsure, and the popup editor of one row. Values come
// in with `show`; every change goes out through the callbacks.
class ControllerButtonsCard : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QList<DeskButton> rows;
        qint64 count = 12;
        std::optional<qint64> selected;
        std::optional<qint64> live;
        std::optional<qint64> preview;
        bool isConnected = false;
        QStringList unsure;
    };
    struct Callbacks {
        std::function<void(int)> setCount;
        std::function<void(qint64)> select;
        // The editor's inputs and actions for a button number, looked up afresh each time: the
        // actions at each choice made in the open editor.
        std::function<ButtonRowInputs(qint64)> editorInputs;
        std::function<ButtonRowActions(qint64)> editorActions;
    };

    explicit ControllerButtonsCard(Callbacks callbacks, QWidget *parent = nullptr);

    void show(const Inputs &inputs);
    void openEditor(qint64 number);
    ButtonRowEditor *editor() const { return editor_; }
    std::optional<qint64> editing() const { return editing_; }
    QListView *list() const { return list_; }
    QSpinBox *countBox() const { return count_; }
    QLabel *unsureLabel() const;
    DeskButtonListModel *model() const { return model_; }
    // The row's rectangle in the list's viewport, for taps in tests and for the popup.
    QRect rowRect(qint64 number) const;
    // The button beside a row that opens its editor.
    QToolButton *pencil(qint64 number) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void sizeList();
    QToolButton *makePencil(qint64 number);
    void addPencils();

    Callbacks callbacks_;
    Inputs shown_;
    DeskButtonListModel *model_;
    QListView *list_;
    QSpinBox *count_;
    QLabel *countText_;
    QWidget *unsure_;
    WrapLabel *unsureText_;
    QPointer<ButtonRowEditor> editor_;
    std::optional<qint64> editing_;
};
