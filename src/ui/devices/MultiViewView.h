#pragma once

#include <QList>
#include <QWidget>

#include <optional>

class MultiViewLayoutPicker;
class QCheckBox;
class QGridLayout;
class QLabel;
class QMenu;
class QToolButton;
class QVBoxLayout;
class RouteTile;
class RouterController;

// The panel of a MultiView unit: its screen layout and solo, the source of each window, the
// solo and audio monitor outputs, and the on-screen overlays. Window cells are placed again when
// their count or the column count changes, keeping the cells that stay; a route echo repaints
// just its cell.
class MultiViewView : public QWidget {
    Q_OBJECT
public:
    explicit MultiViewView(RouterController &controller, QWidget *parent = nullptr);

    void selectLayout(const QString &title);
    MultiViewLayoutPicker *layoutPicker() const { return picker_; }
    QList<RouteTile *> windowCells() const { return cells_; }
    QToolButton *soloSource() const { return solo_; }
    QToolButton *audioSource() const { return audio_; }
    QList<QCheckBox *> overlaySwitches() const { return overlays_; }
    QLabel *soloNotice() const { return soloNotice_; }
    // The sentence for a layout the unit reports that is too large to show; hidden otherwise.
    QLabel *layoutNotice() const { return layoutNotice_; }
    bool isTwoColumn() const { return twoColumn_; }
    // How often the cells were placed anew.
    int cellBuilds() const { return cellBuilds_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *layoutCard();
    QWidget *windowsCard();
    QWidget *monitoringCard();
    QWidget *overlaysCard();
    QToolButton *sourceButton(const std::function<std::optional<int>()> &output);
    void fillSources(QMenu &menu, int destination);
    void refresh();
    void showWindows();
    void placeWindows(int count, int columns);
    void arrange();

    RouterController &controller_;
    QGridLayout *cards_ = nullptr;
    QList<QWidget *> cardOrder_;
    bool twoColumn_ = true;
    bool arranged_ = false;
    QVBoxLayout *pickerBox_ = nullptr;
    MultiViewLayoutPicker *picker_ = nullptr;
    QLabel *format_ = nullptr;
    QLabel *soloNotice_ = nullptr;
    QLabel *layoutNotice_ = nullptr;
    QWidget *soloLine_ = nullptr;
    QWidget *grid_ = nullptr;
    QGridLayout *gridLayout_ = nullptr;
    QList<RouteTile *> cells_;
    QPair<int, int> gridShape_{-1, -1};
    QWidget *soloRow_ = nullptr;
    QWidget *audioRow_ = nullptr;
    QWidget *monitorDivider_ = nullptr;
    QToolButton *solo_ = nullptr;
    QToolButton *audio_ = nullptr;
    QList<QCheckBox *> overlays_;
    int cellBuilds_ = 0;
};
