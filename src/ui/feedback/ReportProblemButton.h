#pragma once

#include "reports/ReportContext.h"

#include <QPushButton>

#include <functional>

class QStyleOptionMenuItem;

// The button other views place beside an error, in a sheet or a settings pane: it prepares a
// report of its kind and context, then shows the feedback window. As an icon it is the
// report symbol with the title (without "…") as tooltip and accessible name. Placed in a menu,
// it looks like the menu's other items and closes the menu when chosen.
class ReportProblemButton : public QPushButton {
    Q_OBJECT
public:
    enum class Style { button, icon, menuItem };

    ReportProblemButton(ReportKind kind, const ReportContext &context, const QString &title, Style style,
                        bool hostedInSheet, QWidget *parent = nullptr);
    // What it reports read each time it is pressed, for a button whose subject changes while shown.
    void setContextWhenPressed(std::function<ReportContext()> context)
    {
        contextWhenPressed_ = std::move(context);
    }

    ReportKind kind() const { return kind_; }
    ReportContext context() const { return contextWhenPressed_ ? contextWhenPressed_() : context_; }
    // The action of every report entry point: prepare first, then open the one window.
    static void start(ReportKind kind, const ReportContext &context);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMenu *hostMenu() const;
    QStyleOptionMenuItem menuItemOption() const;

    ReportKind kind_;
    ReportContext context_;
    std::function<ReportContext()> contextWhenPressed_;
};
