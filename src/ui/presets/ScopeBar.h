#pragma once

#include "core/Salvo.h"
#include "ui/design/KeyedWidgets.h"
#include "ui/design/ViewServices.h"

#include <QList>
#include <QUuid>
#include <QWidget>

#include <optional>

class PresetChip;
class QHBoxLayout;
class VTElidedLabel;
class QMenu;
class QScrollArea;
class QToolButton;
class RouterController;
class SalvoFireConfirmation;
class ScopeTab;
class SheetPresenter;
struct SubPanel;

// The strip above a router's routing area: the routing-scope tabs (the full router and each
// virtual panel) with their menu, then the presets of the active scope as chips with the preset
// menu. Every change goes through the controller; opening editors and sheets goes to the host's
// actions. The bar follows the controller on each `changed`, whichever view set the scope.
class ScopeBar : public QWidget {
    Q_OBJECT
public:
    ScopeBar(RouterController &controller, ScopeBarActions actions, QWidget *parent = nullptr);
    ~ScopeBar() override;

    // Proposes a name in the active scope and opens the new-preset prompt.
    void beginNewPreset();
    // Saves under the typed name in the scope fixed when the prompt opened.
    void commitNewPreset(const QString &typed);
    void askUpdate(const Salvo &salvo);
    void askDelete(const Salvo &salvo);
    void askFire(const Salvo &salvo);

    QList<PresetChip *> chips() const;
    QList<ScopeTab *> tabs() const;
    SheetPresenter &prompts() const { return *prompts_; }
    SalvoFireConfirmation &fireConfirmation() const { return *fire_; }
    QToolButton *panelMenuButton() const;
    QToolButton *presetMenuButton() const { return presetMenu_; }
    QScrollArea *rail() const { return rail_; }
    VTElidedLabel *hint() const { return hint_; }
    const QString &draftName() const { return draftName_; }

    // The items of the virtual-panels menu and of a tab's context menu.
    void fillPanelMenu(QMenu &menu);
    void fillTabMenu(QMenu &menu, const std::optional<QUuid> &panelID);
    void fillPresetMenu(QMenu &menu);

private:
    void refresh();
    void showTabs();
    QWidget *makeTabRow(QWidget *parent);
    KeyedWidgets::Item makeTab(const QString &key, QWidget *row);
    QScrollArea *makeRail();
    KeyedWidgets::Item makeChip(const QUuid &id);
    void refreshChips(const QList<Salvo> &visible);
    void addPanelActions(QMenu &menu, const SubPanel &panel);

    RouterController &controller_;
    ScopeBarActions actions_;
    SheetPresenter *prompts_;
    SalvoFireConfirmation *fire_;
    QHBoxLayout *row_;
    QWidget *scopeControl_ = nullptr;
    // The tab rows of the two arrangements (in a line, and scrolling), each keeping its tabs by
    // panel; the full router's key is empty.
    QList<QWidget *> tabRows_;
    QList<KeyedWidgets> tabs_;
    VTElidedLabel *hint_;
    QScrollArea *rail_ = nullptr;
    QToolButton *presetMenu_;
    KeyedWidgets chips_{[this](const QString &key) { return makeChip(QUuid(key)); }};
    QList<Salvo> shownSalvos_;
    std::optional<QUuid> railScope_;
    QString draftName_;
    std::optional<QUuid> draftScope_;
};
