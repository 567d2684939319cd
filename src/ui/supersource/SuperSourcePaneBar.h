#pragma once

#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class SuperSourceLayoutMenus;
class SuperSourceWorkspace;
class VTSegment;

// The heading of the pane card: the Layouts / Box n / Look switcher with the shown pane's
// actions (the count and Import, or Save as Layout), and under it, on the Layouts pane of a
// library that holds something, the search field and the set picker.
class SuperSourcePaneBar : public QWidget {
    Q_OBJECT
public:
    SuperSourcePaneBar(SuperSourceWorkspace &workspace, SuperSourceLayoutMenus &menus,
                       QWidget *parent = nullptr);

    void refresh();
    QList<QAbstractButton *> segments() const;
    QLabel *count() const { return count_; }
    QToolButton *importButton() const { return import_; }
    QToolButton *saveButton() const { return save_; }
    QLineEdit *search() const { return search_; }
    QComboBox *setPicker() const { return sets_; }
    QWidget *searchRow() const { return searchRow_; }

private:
    SuperSourceWorkspace &workspace_;
    VTSegment *panes_;
    QLabel *count_;
    QToolButton *import_;
    QToolButton *save_;
    QWidget *searchRow_;
    QLineEdit *search_;
    QComboBox *sets_;
};
