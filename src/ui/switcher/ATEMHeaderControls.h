#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QHBoxLayout;
class RouterController;
class SwitcherButton;

// The switcher's strip in the device header: the M/E capsule, shown from two mix-effect blocks
// on, and the Multiviewer button, shown once the switcher reports a multiviewer.
class ATEMHeaderControls : public QWidget {
    Q_OBJECT
public:
    ATEMHeaderControls(RouterController &controller, std::function<void()> onOpenMultiView,
                       QWidget *parent = nullptr);

    void refresh();
    QWidget *mixEffectPicker() const { return picker_; }
    const QList<SwitcherButton *> &blockButtons() const { return blocks_; }
    SwitcherButton *multiViewButton() const { return multiView_; }

    QSize sizeHint() const override;

private:
    void fitBlocks(int count);

    RouterController &controller_;
    std::function<void()> onOpenMultiView_;
    QWidget *picker_;
    QHBoxLayout *pickerRow_;
    QList<SwitcherButton *> blocks_;
    SwitcherButton *multiView_;
};
