#pragma once

#include <QList>
#include <QWidget>

class QShortcut;
class QStackedWidget;
class SuperSourceEmptyState;
class SuperSourceLayoutMenus;
class SuperSourceTileGrid;
class SuperSourceWorkspace;

// The Layouts pane: the stock templates and the saved layouts as tiles that recall on the press,
// with Ctrl+Alt+1…9 on the first nine saved tiles shown, or the empty states. Rebuilt only when
// the store, the search or the set changes; a box echo only repaints the tiles whose standing
// moved.
class SuperSourceLibrary : public QWidget {
    Q_OBJECT
public:
    SuperSourceLibrary(SuperSourceWorkspace &workspace, SuperSourceLayoutMenus &menus,
                       QWidget *parent = nullptr);

    void refresh();
    SuperSourceTileGrid *grid() const { return grid_; }
    SuperSourceEmptyState *emptyLibrary() const { return emptyLibrary_; }
    SuperSourceEmptyState *noMatches() const { return noMatches_; }
    QWidget *shown() const;
    QList<QShortcut *> shortcuts() const { return shortcuts_; }

private:
    void rebuild();
    void shortcutPressed(int digit);

    SuperSourceWorkspace &workspace_;
    SuperSourceLayoutMenus &menus_;
    QStackedWidget *stack_;
    SuperSourceEmptyState *emptyLibrary_;
    SuperSourceEmptyState *noMatches_;
    SuperSourceTileGrid *grid_;
    QList<QShortcut *> shortcuts_;
    quint64 builtGeneration_ = ~quint64(0);
};
