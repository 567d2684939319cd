#pragma once

#include "ui/controller/LinkEditorModel.h"
#include "ui/design/KeyedRows.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>

class ConnectionStore;
class LinkEngine;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QMouseEvent;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class MappingRowListModel;
class NumberEntry;
class WrapLabel;
struct MappingRowLook;

// The sheet that edits one link in one of three recipes: which devices it joins, how trigger
// values map to action values, and its name. It works on a copy; Save writes it and rearms the
// engine, Cancel and Escape write nothing.
class LinkEditor : public QDialog {
    Q_OBJECT
public:
    static constexpr int sheetWidth = 540;

    LinkEditor(ConnectionStore &store, const RouterConnection &source, const DeviceLink &link,
               LinkEngine *engine, QWidget *parent = nullptr);

    LinkEditorModel &model() const { return *model_; }
    static int sheetHeight(double windowHeight);
    QPushButton *saveButton() const { return save_; }
    QPushButton *cancelButton() const { return cancel_; }
    QLineEdit *nameField() const { return name_; }
    QWidget *comingInLine() const { return comingIn_; }
    WrapLabel *warningLabel() const { return warning_; }
    NumberEntry *outputEntry() const { return output_; }
    // The mapping rows are painted; one row at a time becomes controls, in a popup over it.
    QListView *rowsView() const { return rowsView_; }
    MappingRowListModel *rowList() const { return rowList_; }
    QRect rowRect(const QUuid &row) const;
    void openRowEditor(const QUuid &row);
    QFrame *rowEditor() const { return qobject_cast<QFrame *>(rowEditor_.data()); }
    int rowRebuilds() const { return rowRebuilds_; }
    int comingInUpdates() const { return comingInUpdates_; }
    // Redraws the coming-in line alone, as a change of the switcher's tally does.
    void showComingIn();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct RowWidgets {
        QWidget *box = nullptr;
        std::function<void(const LinkEditorModel::MapRow &)> update;
    };

    void refresh();
    void showDevices();
    void showMapping();
    void rebuildRows();
    MappingRowLook lookOf(const LinkEditorModel::MapRow &row) const;
    void placeRowEditor();
    void keepRowEditor(bool renamed = false);
    bool rowsViewEvent(QEvent *event);
    bool rowEditorEvent(QEvent *event);
    bool pressesCancel(const QMouseEvent *mouse) const;
    RowWidgets buttonRow(const LinkEditorModel::MapRow &row, QWidget *parent);
    RowWidgets explicitRow(const LinkEditorModel::MapRow &row, QWidget *parent);
    void showTally();
    KeyedRows::Row tallyRow(const QString &key, QWidget *parent);
    void fillTallyMenu(QComboBox *menu, qint64 camera);
    QWidget *caption(const QString &text, QWidget *content);
    // The devices a picker of the devices section offers, the one chosen, and whether it lists rigs.
    struct DeviceChoice {
        QList<RouterConnection> devices;
        QUuid current;
        bool rigs = false;
    };
    DeviceChoice deviceChoice(const QString &title) const;
    QComboBox *devicePicker(const QString &title, std::function<void(const QUuid &)> set);
    static void fillDevicePicker(QComboBox *picker, const DeviceChoice &choice);
    QWidget *revertButton(const LinkEditorModel::MapRow &row, QWidget *parent);
    void saveAndClose();
    void watchReporters();

    LinkEditorModel *model_;
    QList<QPointer<class QRadioButton>> recipes_;
    WrapLabel *explanation_ = nullptr;
    QWidget *devices_ = nullptr;
    QVBoxLayout *devicesLayout_ = nullptr;
    QVBoxLayout *afterComingInLayout_ = nullptr;
    QString devicesShown_;
    // The devices section's pickers by title: a device renamed or added changes their items in place.
    QHash<QString, QPointer<QComboBox>> devicePickers_;
    QWidget *comingIn_ = nullptr;
    QVBoxLayout *comingInLayout_ = nullptr;
    QWidget *mapping_ = nullptr;
    QLabel *summary_ = nullptr;
    QPushButton *resetAll_ = nullptr;
    QPushButton *addRow_ = nullptr;
    QPushButton *clearRows_ = nullptr;
    QLabel *columns_ = nullptr;
    WrapLabel *sourceNote_ = nullptr;
    WrapLabel *emptyNote_ = nullptr;
    QScrollArea *scroll_ = nullptr;
    QWidget *rows_ = nullptr;
    QVBoxLayout *rowsLayout_ = nullptr;
    QListView *rowsView_ = nullptr;
    MappingRowListModel *rowList_ = nullptr;
    KeyedRows *tallyTable_ = nullptr;
    // Held as a widget: the event filter still sees the popup while its frame part is destroyed,
    // and reading the pointer as a frame then would name an object that is no longer one.
    QPointer<QWidget> rowEditor_;
    QUuid editingRow_;
    LinkEditorModel::MapRow editorShows_;
    std::function<void(const LinkEditorModel::MapRow &)> editorUpdate_;
    // What every row's look reads, fetched once a refresh rather than once a painted row.
    QList<Port> routerSources_;
    QList<Port> switcherSources_;
    qint64 buttonCount_ = 0;
    QList<QUuid> rowOrder_;
    QString rowMode_;
    QCheckBox *passThrough_ = nullptr;
    WrapLabel *passWarning_ = nullptr;
    WrapLabel *footer_ = nullptr;
    WrapLabel *legacy_ = nullptr;
    WrapLabel *warning_ = nullptr;
    QLineEdit *name_ = nullptr;
    NumberEntry *output_ = nullptr;
    QPushButton *save_ = nullptr;
    QPushButton *cancel_ = nullptr;
    QPointer<QObject> watchedSwitcher_;
    QMetaObject::Connection switcherConnection_;
    QPointer<QObject> watchedRouter_;
    QMetaObject::Connection routerConnection_;
    int rowRebuilds_ = 0;
    int comingInUpdates_ = 0;
};
