#pragma once

#include "core/SonyProxyRoute.h"
#include "ui/design/SystemColor.h"

#include <QUuid>
#include <QWidget>

#include <array>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class RouterEditorModel;
class SymbolView;

// One stand-in camera of a Sony panel: its number and camera address, the stand-in line and the
// live four-step checklist. Brought up to date in place; only texts that changed are set again.
class StandInRow : public QWidget {
    Q_OBJECT
public:
    StandInRow(RouterEditorModel &model, const QUuid &route, QWidget *parent = nullptr);
    ~StandInRow() override;

    void refresh();
    QLabel *stepTitle(int step) const { return titles_.at(step); }
    // The line saying which address the row answers as, or why it has none.
    QLabel *standInLine() const { return standIn_; }

private:
    void build();
    void buildCommandRow();
    void showDetail(int step, bool shown, const std::function<QString()> &text,
                    std::optional<SystemColor> hue = std::nullopt);
    std::optional<SonyProxyRoute> route() const;
    void edit(const std::function<void(SonyProxyRoute &)> &change);

    RouterEditorModel &model_;
    QUuid id_;
    QLineEdit *camera_;
    QLineEdit *cameraHost_;
    QToolButton *remove_;
    QLabel *standIn_;
    QToolButton *pencil_;
    QLineEdit *listenHost_;
    QPushButton *done_;
    QPushButton *use_;
    QLabel *noCamera_;
    QWidget *checklist_;
    std::array<SymbolView *, 4> icons_{};
    std::array<QLabel *, 4> titles_{};
    std::array<QLabel *, 4> details_{};
    std::array<QHBoxLayout *, 4> stepLines_{};
    QVBoxLayout *steps_;
    QWidget *commandRow_ = nullptr;
    QLabel *command_ = nullptr;
    QToolButton *copy_ = nullptr;
};
