#pragma once

#include "core/SubPanel.h"

#include <QDialog>

#include <optional>

class EmptyListState;
class QListWidget;
class QWidget;
class RouterController;
class SheetPresenter;

// The virtual panels of one router: open one in the editor, start a new one, duplicate, reorder
// (menu or drag) and delete them. Every change is one controller call; the rows are read from
// the controller again on each `changed`.
class PanelManagerSheet : public QDialog {
    Q_OBJECT
public:
    PanelManagerSheet(RouterController &controller, QWidget *window);

    // "Routing is not affected…", with the count of presets deleted along.
    static QString deleteMessage(int presets);
    // The offset `movePanels` gets for moving the panel at `row` one place up or down; offsets
    // count positions before the move.
    static int moveTarget(int row, bool up) { return up ? row - 1 : row + 2; }

    void newPanel();
    void edit(const SubPanel &panel);
    void askDelete(const SubPanel &panel);
    void move(const SubPanel &panel, bool up);
    // The list's own delete request: the first of the rows only.
    void deleteRequested(const QList<int> &rows);
    // A drag of rows dropped before `toOffset`.
    void dropped(const QList<int> &rows, int toOffset);
    // The context menu items of a row.
    void fillRowMenu(QMenu &menu, const SubPanel &panel);

    QListWidget *list() const { return list_; }
    SheetPresenter &prompts() const { return *prompts_; }
    SheetPresenter &editor() const { return *editor_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    RouterController &controller_;
    QListWidget *list_;
    EmptyListState *emptyState_;
    QWidget *newSection_;
    SheetPresenter *prompts_;
    SheetPresenter *editor_;
    std::optional<SubPanel> deleting_;
};
