#pragma once

#include "core/Port.h"
#include "drivers/switcher/supersource/SuperSourceLayout.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SuperSourceStage;

// The sheet that edits one saved layout on a private copy: name, set, whether a recall also sets
// each box's input (and which), and the arrangement, which can be taken from the switcher. Only
// Save hands the result on, once.
class SuperSourceLayoutEditor : public QDialog {
    Q_OBJECT
public:
    struct Input {
        SuperSourceLayout layout;
        QList<Port> sources;
        QStringList groups;
        std::optional<QList<SuperSourceBox>> liveBoxes; // none until the switcher has reported
        std::function<QString(std::optional<qint64>)> sourceName;
        std::function<void(const SuperSourceLayout &)> save;
    };

    SuperSourceLayoutEditor(Input input, QWidget *parent = nullptr);

    // Spaces and tabs cut from both ends; line breaks stay.
    static QString trimmed(const QString &text);
    // "3 boxes on. Drag on the panel's own canvas and use Take Boxes from Switcher to record a
    // new arrangement here."
    static QString arrangementFooter(int activeBoxes);
    static double sheetHeight(double windowHeight);

    const SuperSourceLayout &draft() const { return draft_; }
    bool keepsSources() const { return keepSources_; }
    QLineEdit *nameField() const { return name_; }
    QLineEdit *setField() const { return set_; }
    QToolButton *setMenuButton() const { return setMenu_; }
    QCheckBox *keepSourcesSwitch() const { return keep_; }
    QList<QComboBox *> sourceMenus() const { return menus_; }
    QToolButton *takeButton() const { return take_; }
    QPushButton *saveButton() const { return save_; }
    QLabel *inputsFooter() const { return inputsFooter_; }
    QLabel *arrangementFooterLabel() const { return arrangementFooter_; }
    SuperSourceStage *stage() const { return stage_; }

    void takeBoxes();
    void commit();

private:
    QWidget *layoutSection();
    QWidget *inputsSection();
    QWidget *arrangementSection();
    void rebuildRows();
    void refresh();

    Input input_;
    SuperSourceLayout draft_;
    bool keepSources_ = false;
    QList<std::optional<qint64>> remembered_;
    QLineEdit *name_ = nullptr;
    QLineEdit *set_ = nullptr;
    QToolButton *setMenu_ = nullptr;
    QCheckBox *keep_ = nullptr;
    QVBoxLayout *rows_ = nullptr;
    QList<QWidget *> rowWidgets_;
    QList<QComboBox *> menus_;
    QLabel *inputsFooter_ = nullptr;
    SuperSourceStage *stage_ = nullptr;
    QToolButton *take_ = nullptr;
    QLabel *arrangementFooter_ = nullptr;
    QPushButton *save_ = nullptr;
};
