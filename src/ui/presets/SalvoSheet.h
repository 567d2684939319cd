#pragma once

#include "core/Salvo.h"
#include "ui/presets/SalvoListModel.h"

#include <QDialog>
#include <QUuid>

#include <optional>

class EmptyListState;
class QComboBox;
class QLabel;
class QListView;
class QVariantAnimation;
class QWidget;
class RouterController;
class SalvoFireConfirmation;
class SalvoRowDelegate;
class SheetPresenter;

// The presets of one router, grouped by scope: browse by scope, save the current routing, rename,
// update, delete and fire (through the fire confirmation, after which the sheet closes). Every
// change is one controller call; the list is read from the controller again on each `changed`,
// so changes made elsewhere show while the sheet is open.
class SalvoSheet : public QDialog {
    Q_OBJECT
public:
    struct Browse {
        enum class Kind { active, everything, fullRouter, panel } kind = Kind::active;
        QUuid panel;
        bool operator==(const Browse &) const = default;
    };
    struct Group {
        QString title;
        QList<Salvo> salvos;
        QString footer;
        bool isActiveScope = false;
    };

    SalvoSheet(RouterController &controller, QWidget *window);
    ~SalvoSheet() override;

    static int sheetHeight(double windowHeight);
    static QList<Group> browsedGroups(const RouterController &controller, const Browse &browse);

    void setBrowse(const Browse &browse);
    void beginNew();
    void commitNew(const QString &typed);
    void startRename(const Salvo &salvo);
    void commitRename(const QString &typed);
    void toggleExpansion(const Salvo &salvo);
    // The fade of the change lists as a row opens or closes.
    QVariantAnimation *expansionFade() const { return expansionFade_; }
    SalvoRowDelegate &delegate() const { return *delegate_; }
    void askDelete(const Salvo &salvo);
    void askUpdate(const Salvo &salvo);
    void askFire(const Salvo &salvo);
    // The list's own delete request: the first of the rows, if it is a preset.
    void deleteRequested(const QList<int> &rows);

    const std::optional<QUuid> &expandedID() const { return expanded_; }
    const QString &draftName() const { return draftName_; }
    const std::optional<QUuid> &draftScope() const { return draftScope_; }
    SalvoListModel &model() const { return *model_; }
    QListView *list() const { return list_; }
    QComboBox *showPicker() const { return picker_; }
    QWidget *offlineLine() const { return offline_; }
    SheetPresenter &prompts() const { return *prompts_; }
    SalvoFireConfirmation &fireConfirmation() const { return *fire_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void refreshPicker();
    QList<SalvoListModel::Entry> entries() const;
    void showContextMenu(const QPoint &at);
    void activateCurrent();
    void fadeExpansion(double opening);
    void expansionFaded();

    RouterController &controller_;
    SalvoListModel *model_;
    SalvoRowDelegate *delegate_;
    QListView *list_;
    QComboBox *picker_;
    QWidget *pickerSection_;
    QWidget *offline_;
    EmptyListState *emptyState_;
    SheetPresenter *prompts_;
    SalvoFireConfirmation *fire_;
    Browse browse_;
    std::optional<QUuid> expanded_;
    QVariantAnimation *expansionFade_ = nullptr;
    std::optional<Salvo> renaming_;
    QString renameDraft_;
    QString draftName_;
    std::optional<QUuid> draftScope_;
};
