#pragma once

#include "ui/controller/LinkEditorModel.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <functional>

class ConnectionStore;
class LinkEngine;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class NumberEntry;
class WrapLabel;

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
    // The widget of a mapping row, by the row's id.
    QWidget *rowWidget(const QUuid &row) const { return rowWidgets_.value(row).box; }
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
    RowWidgets buttonRow(const LinkEditorModel::MapRow &row);
    RowWidgets explicitRow(const LinkEditorModel::MapRow &row);
    QWidget *tallyTable();
    QWidget *caption(const QString &text, QWidget *content);
    QComboBox *devicePicker(const QList<RouterConnection> &devices, const QUuid &current, bool rigs,
                            const QString &accessible, std::function<void(const QUuid &)> set);
    QWidget *revertButton(const LinkEditorModel::MapRow &row, QWidget *parent);
    void saveAndClose();
    void watchSwitcher();

    LinkEditorModel *model_;
    QList<QPointer<class QRadioButton>> recipes_;
    WrapLabel *explanation_ = nullptr;
    QWidget *devices_ = nullptr;
    QVBoxLayout *devicesLayout_ = nullptr;
    QString devicesShown_;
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
    QWidget *rows_ = nullptr;
    QVBoxLayout *rowsLayout_ = nullptr;
    QHash<QUuid, RowWidgets> rowWidgets_;
    QHash<QUuid, LinkEditorModel::MapRow> shownRows_;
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
    int rowRebuilds_ = 0;
    int comingInUpdates_ = 0;
};
