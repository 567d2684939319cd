#pragma once

#include <QMap>
#include <QWidget>

class QLabel;
class SwitcherButton;

// CUT, AUTO, FTB and PREV under their heading: a 96-wide column when the height allows, else a
// 200-wide block of two rows.
class ATEMTransitionBlock : public QWidget {
    Q_OBJECT
public:
    explicit ATEMTransitionBlock(QWidget *parent = nullptr);

    void show(const QMap<QString, QString> &settings, bool hotSwitching, bool connected);
    bool isColumn() const { return column_; }

    SwitcherButton *cutButton() const { return cut_; }
    SwitcherButton *autoButton() const { return auto_; }
    SwitcherButton *ftbButton() const { return ftb_; }
    SwitcherButton *prevButton() const { return prev_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void command(const QString &value);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int columnHeight() const;
    int blockHeight() const;
    void place();

    QLabel *heading_;
    SwitcherButton *cut_;
    SwitcherButton *auto_;
    SwitcherButton *ftb_;
    SwitcherButton *prev_;
    bool previewOn_ = false;
    bool column_ = true;
};
