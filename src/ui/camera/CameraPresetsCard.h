#pragma once

#include "core/CameraPreset.h"
#include "ui/design/RowControl.h"

#include <QListView>

#include <functional>

class CameraMotion;
class CameraPresetDelegate;
class CameraPresetModel;
class CameraPresetStore;
class QMenu;
struct CameraFacts;

// The content of the "Presets" card: the selected head's slots in a grid of columns at least
// 210 wide. A click on a name recalls the slot; the "…" opens Recall, Store current position and
// Rename…; Return recalls the current slot and the menu key opens its menu. The grid is as tall as
// its rows: the card's scroll view scrolls it, so the panel gives it room before any bar shows.
class CameraPresetsCard : public QListView {
    Q_OBJECT
public:
    static constexpr int minimumColumn = 210;
    static constexpr int spacing = 8;

    CameraPresetsCard(CameraMotion &motion, CameraPresetStore *store, QWidget *parent = nullptr);
    void show(const CameraFacts &facts);

    CameraPresetModel *presetModel() const { return model_; }
    // The actions menu of a slot, as it opens (for the view and for tests).
    QMenu *menuFor(const CameraPreset &preset);
    // Asks the panel to open its rename alert.
    std::function<void(const CameraPreset &)> onRename;

    static std::optional<qint64> activeSlot(const CameraFacts &facts);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // The grid's columns, and its cell with the gap to its neighbours, for a view of this width.
    static int columns(int width);
    static QSize cellSize(int width);
    void layoutColumns();
    // What assistive technology reads of a slot: the slot recalls, its "…" opens the menu.
    RowAccess access(const QModelIndex &index, const QRect &cell);
    static QRect rowRect(const QRect &cell);
    void recall(int preset);
    void openMenu(const QModelIndex &index, const QPoint &at);

    CameraMotion &motion_;
    CameraPresetStore *store_;
    CameraPresetModel *model_;
    CameraPresetDelegate *delegate_;
};
