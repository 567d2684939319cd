#pragma once

#include "core/Port.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QList>
#include <QWidget>

#include <array>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class VTValueSlider;

// The editor of one box as the switcher last reported it: on or off, source, position, size and
// crop. It keeps no copy of the box: every change is one call of `write` with the whole box and
// the mask of the fields the switcher is to take, and shows once the switcher reports it back.
class SuperSourceBoxEditor : public QWidget {
    Q_OBJECT
public:
    using Write = std::function<void(const SuperSourceBox &box, quint16 mask)>;
    // Every field but the source.
    static constexpr quint16 wholeBoxMask = 1021;

    struct Slider {
        const char *title;
        double lower;
        double upper;
        double scale;
        quint16 mask;
        qint64 reset;
    };
    // Pos X, Pos Y, Size, then the crops Top, Bottom, Left, Right.
    static const std::array<Slider, 7> sliders;

    explicit SuperSourceBoxEditor(Write write, QWidget *parent = nullptr);

    void setInput(const SuperSourceBox &box, int index, const QList<Port> &sources, bool enabled);
    const SuperSourceBox &box() const { return box_; }

    // The box with one slider's field set to a value.
    static SuperSourceBox withField(SuperSourceBox box, quint16 mask, qint64 value);
    static qint64 field(const SuperSourceBox &box, quint16 mask);
    static SuperSourceBox resetBox(SuperSourceBox box);
    static SuperSourceBox fullFrame(SuperSourceBox box);

    QCheckBox *onSwitch() const { return on_; }
    QComboBox *sourcePicker() const { return source_; }
    QCheckBox *cropSwitch() const { return crop_; }
    QToolButton *edgesButton() const { return edges_; }
    VTValueSlider *slider(int index) const { return sliders_[size_t(index)]; }
    QToolButton *resetBoxButton() const { return resetBox_; }
    QToolButton *fullFrameButton() const { return fullFrame_; }

private:
    QWidget *header();
    QWidget *cropRow();
    void fillSources(const QList<Port> &sources);
    void sourceChosen(int row);

    Write write_;
    SuperSourceBox box_;
    int index_ = 0;
    QList<Port> sources_;
    QWidget *swatch_ = nullptr;
    QLabel *title_ = nullptr;
    QCheckBox *on_ = nullptr;
    QComboBox *source_;
    QLabel *summary_ = nullptr;
    QCheckBox *crop_ = nullptr;
    QToolButton *edges_;
    QWidget *edgeSliders_;
    std::array<VTValueSlider *, 7> sliders_{};
    QToolButton *resetBox_;
    QToolButton *fullFrame_;
};
