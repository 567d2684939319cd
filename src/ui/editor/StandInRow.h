#pragma once

#include "core/SonyProxyRoute.h"

#include <QUuid>
#include <QWidget>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class RouterEditorModel;
class SymbolView;

// One stand-in camera of a Sony panel: its number and camera address, the stand-in line and the
// live four-step checklist. Brought up to date in place; only texts that changed are set again.
class StandInRow : public QWidget {
    Q_OBJECT
public:
    StandInRow(RouterEditorModel &model, const QUuid &route, QWidget *parent = nullptr);

    void refresh();
    QLabel *stepTitle(int step) const { return titles_.at(step); }

private:
    void build();
    std::optional<SonyProxyRoute> route() const;
    void edit(const std::function<void(SonyProxyRoute &)> &change);

    RouterEditorModel &model_;
    QUuid id_;
    QLineEdit *camera_;
    QLineEdit *cameraHost_;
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
    QWidget *commandRow_;
    QLabel *command_;
    QLabel *commandNote_;
};
