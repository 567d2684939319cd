/*
 * Settings pane whose controls read their first values from the shared preferences and write each
 * change straight back, with no apply step. It also listens to the preferences, so that the theme
 * and the crosspoint size follow changes made elsewhere. The slider works in whole steps, and
 * position() and the valueChanged handler convert between steps and stored sizes.
 */
#include "app/AppearancePane.h"

#include "ui/design/Font.h"
#include "ui/design/Prefs.h"
#include "ui/design/VTSegment.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

namespace {
const QString themeKey = QStringLiteral("appTheme");
const QString cellKey = QStringLiteral("matrixCellSize");
const QString signalKey = QStringLiteral("showSignalStatus");
constexpr int cellMin = 30;
constexpr int cellMax = 68;
constexpr int cellStep = 2;

// The slider counts steps of 2 from 30, so that every position is a whole step.
int position(double size)
{
    // The stored size is clamped first, so one outside the range lands on an end of the slider. 44
    // gives (44 - 30) / 2 = 7, 29 gives 0, and 35 gives 2.5, which rounds to 3.
    return qRound((std::clamp(size, double(cellMin), double(cellMax)) - cellMin) / cellStep);
}

QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Font::vtFootnote());
    return label;
}
} // namespace

AppearancePane::AppearancePane(QWidget *parent)
    : PaneForm(parent)
{
    Prefs &prefs = Prefs::shared();
    theme_ = new VTSegment(QStringLiteral("Theme"),
                           {{QStringLiteral("System"), QStringLiteral("system")},
                            {QStringLiteral("Light"), QStringLiteral("light")},
                            {QStringLiteral("Dark"), QStringLiteral("dark")}},
                           this);
    theme_->setUniformWidth(84);
    theme_->setValue(prefs.text(themeKey, QStringLiteral("system")));
    connect(theme_, &VTSegment::chosen, this,
            [](const QString &value) { Prefs::shared().setText(themeKey, value); });
    addRow(labelled(QStringLiteral("Theme"), theme_));

    auto *sizeRow = new QWidget(this);
    auto *sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    cellSize_ = new QSlider(Qt::Horizontal, sizeRow);
    // Twenty positions, 0 to 19, standing for the sizes 30 to 68.
    cellSize_->setRange(0, (cellMax - cellMin) / cellStep);
    cellSize_->setPageStep(1);
    cellSize_->setMinimumWidth(200);
    // Set before the signal is connected: otherwise merely opening the pane could write the
    // default, or a rounded size, into the preferences.
    cellSize_->setValue(position(prefs.number(cellKey, 44)));
    sizeLayout->addWidget(caption(QStringLiteral("S"), sizeRow));
    sizeLayout->addWidget(cellSize_);
    sizeLayout->addWidget(caption(QStringLiteral("L"), sizeRow));
    // The reverse of position(): step 7 is stored as 30 + 7 * 2 = 44.
    connect(cellSize_, &QSlider::valueChanged, this,
            [](int step) { Prefs::shared().setNumber(cellKey, double(cellMin + step * cellStep)); });
    // The matrix zoom control writes the same key. Its value is only shown: a size between two
    // steps (35, from 29) stays as the zoom control stored it.
    connect(&prefs, &Prefs::changed, this, [this](const QString &key) {
        if (key == cellKey) {
            // Without the blocker, showing a stored 35 would move the slider to step 3, and its
            // valueChanged would overwrite the preference with 36. The block ends with this scope,
            // so the operator's own moves are still saved.
            const QSignalBlocker quiet(cellSize_);
            cellSize_->setValue(position(Prefs::shared().number(cellKey, 44)));
        }
        if (key == themeKey)
            theme_->setValue(Prefs::shared().text(themeKey, QStringLiteral("system")));
    });
    addRow(labelled(QStringLiteral("Crosspoint size"), sizeRow),
           QStringLiteral("How big the crosspoint buttons are. Bigger is easier to hit in a dark gallery; "
                          "smaller fits more of a large frame on screen."));

    signalStatus_ = new QCheckBox(QStringLiteral("Show input signal status"), this);
    // As with the slider, the initial state is set before connecting, so it is not written back as
    // if the operator had chosen it.
    signalStatus_->setChecked(prefs.flag(signalKey, true));
    connect(signalStatus_, &QCheckBox::toggled, this,
            [](bool on) { Prefs::shared().setFlag(signalKey, on); });
    addRow(signalStatus_,
           QStringLiteral("Green dots on sources that carry signal, with resolution where the device reports "
                          "it. Blackmagic "
                          "Videohubs don't report this, so there is nothing to show there."));
}

#include "moc_AppearancePane.cpp"
