#pragma once

#include "ui/design/SystemColor.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The header of one pane of the list layout: a tinted dot, the title, the subtitle, the header
// buttons and the count badge. Of four arrangements the first whose natural width fits is shown:
// everything; without the badge; the subtitle alone (buttons as icons); the subtitle alone,
// allowed to be cut.
class PaneHeader : public QWidget {
    Q_OBJECT
public:
    struct Action {
        QString label;
        QString symbol;
        std::function<void()> run;
    };

    PaneHeader(const QString &title, SystemColor tint, bool subtitleIsPriority, QWidget *parent = nullptr);

    void setSubtitle(const std::optional<QString> &subtitle);
    void setCount(qsizetype count);
    void setActions(const QList<Action> &actions);

    // 0 to 3: the arrangement shown at the current width.
    int arrangement() const { return arrangement_; }
    // The first arrangement that fits `width`, from the natural widths of the pieces.
    static int choose(double width, double title, double subtitle, double badge, double buttonsWithText,
                      double buttonsAsIcons);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void arrange();

    SystemColor tint_;
    bool subtitleIsPriority_;
    std::optional<QString> subtitle_;
    QList<QString> actionLabels_;
    QLabel *title_;
    QLabel *subtitleLabel_;
    QLabel *badge_;
    QHBoxLayout *buttons_;
    QList<QToolButton *> buttonList_;
    int arrangement_ = 0;
};
