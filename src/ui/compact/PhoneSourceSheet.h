#pragma once

#include <QDialog>

#include <optional>

class PhoneElidedLabel;
class PhonePortFilterField;
class PhonePortList;
class PhonePortRowModel;
class QLabel;
class QFrame;
class RouterController;
class VTNotice;

// The sheet of the compact layout in which a source is chosen: for a destination (its source
// is routed, or staged in confirm mode), or without one (the source to send to many). A choice
// always closes the sheet.
class PhoneSourceSheet : public QDialog {
    Q_OBJECT
public:
    PhoneSourceSheet(RouterController &controller, std::optional<int> destination, QWidget *parent = nullptr);

    PhonePortList *list() const { return list_; }
    PhonePortFilterField *filterField() const { return filterField_; }
    QLabel *emptyLine() const { return empty_; }
    bool didOpenAtCurrent() const { return didOpenAtCurrent_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeHeader();
    void refresh();
    void choose(int source);
    void retarget();

    RouterController &controller_;
    std::optional<int> destination_;
    QString filter_;
    bool didOpenAtCurrent_ = false;
    bool showSignalStatus_;
    QLabel *eyebrow_;
    QLabel *headline_;
    PhoneElidedLabel *fedBy_;
    VTNotice *notice_;
    PhonePortFilterField *filterField_;
    PhonePortRowModel *model_;
    PhonePortList *list_;
    QLabel *empty_;
};
