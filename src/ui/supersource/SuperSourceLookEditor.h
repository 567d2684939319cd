#pragma once

#include "core/Port.h"
#include "drivers/switcher/supersource/SuperSourceArt.h"
#include "drivers/switcher/supersource/SuperSourceBorder.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class SettingRow;
class SuperSourceWorkspace;
class VTNotice;
class VTSegment;
class VTValueSlider;

// Edits the look of one SuperSource: the art (picture, layer and key) and the border (width,
// colour, bevel, light). It keeps no copy of its own: it shows what it is given, and every change
// goes out at once as the whole art or border with the mask of the one field that changed.
class SuperSourceLookEditor : public QWidget {
    Q_OBJECT
public:
    struct Input {
        SuperSourceArt art;
        SuperSourceBorder border;
        QList<Port> sources;
        bool enabled = false;
        bool supported = false;
    };
    using WriteArt = std::function<void(const SuperSourceArt &, quint8)>;
    using WriteBorder = std::function<void(const SuperSourceBorder &, quint16)>;

    SuperSourceLookEditor(WriteArt writeArt, WriteBorder writeBorder, QWidget *parent = nullptr);

    void setInput(const Input &input);
    const Input &input() const { return input_; }
    VTValueSlider *slider(const QString &title) const;
    VTNotice *notice() const { return notice_; }
    QWidget *content() const { return content_; }
    QWidget *keySection() const { return key_; }
    QComboBox *picture() const { return picture_; }
    QComboBox *cut() const { return cut_; }
    VTSegment *layer() const { return layer_; }
    VTSegment *bevel() const { return bevel_; }
    QCheckBox *preMultiplied() const { return preMultiplied_; }
    QCheckBox *invertKey() const { return invert_; }
    QCheckBox *borderOn() const { return borderOn_; }
    QLabel *caption() const { return caption_; }
    QWidget *swatch() const { return swatch_; }
    QToolButton *shapingToggle() const { return shapingToggle_; }
    QWidget *bevelGroup() const { return bevelGroup_; }

private:
    struct SliderSpec;
    QWidget *artSection();
    QWidget *borderSection();
    VTValueSlider *makeSlider(const SliderSpec &spec);
    void writeArtField(const std::function<void(SuperSourceArt &)> &change, quint8 mask);
    void writeBorderField(const std::function<void(SuperSourceBorder &)> &change, quint16 mask);

    WriteArt writeArt_;
    WriteBorder writeBorder_;
    Input input_;
    VTNotice *notice_;
    QWidget *content_;
    QComboBox *picture_ = nullptr;
    QComboBox *cut_ = nullptr;
    VTSegment *layer_ = nullptr;
    SettingRow *layerRow_ = nullptr;
    QWidget *key_ = nullptr;
    QCheckBox *preMultiplied_ = nullptr;
    QCheckBox *invert_ = nullptr;
    QCheckBox *borderOn_ = nullptr;
    QWidget *swatch_ = nullptr;
    QLabel *caption_ = nullptr;
    VTSegment *bevel_ = nullptr;
    QToolButton *shapingToggle_ = nullptr;
    QWidget *shaping_ = nullptr;
    QWidget *bevelGroup_ = nullptr;
    QList<std::pair<VTValueSlider *, std::function<double(const Input &)>>> sliders_;
};

// The Look pane: the editor over the selected SuperSource's live art and border, sending one
// "ssrc.setlook" per change while the switcher can take it.
class SuperSourceLookPane : public QWidget {
    Q_OBJECT
public:
    explicit SuperSourceLookPane(SuperSourceWorkspace &workspace, QWidget *parent = nullptr);
    void refresh();
    SuperSourceLookEditor *editor() const { return editor_; }

private:
    SuperSourceWorkspace &workspace_;
    SuperSourceLookEditor *editor_;
};
