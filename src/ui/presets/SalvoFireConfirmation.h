#pragma once

#include "core/Salvo.h"

#include <QObject>

#include <functional>
#include <optional>

class QMessageBox;
class QPushButton;
class QWidget;
class RouterController;
class SheetPresenter;

// Asks before a preset is fired. Setting `firing` opens the question over `window`; its title,
// fire button and message are rebuilt from the controller's diff whenever the controller changes,
// so a route taken elsewhere while it is open shows at once. Every way of closing it sets
// `firing` back to none; only the fire button fires, after which `onFire` runs. Cancel is the
// default button, so Return never fires.
class SalvoFireConfirmation : public QObject {
    Q_OBJECT
public:
    SalvoFireConfirmation(RouterController &controller, QWidget *window, std::function<void()> onFire = {});
    ~SalvoFireConfirmation() override;

    const std::optional<Salvo> &firing() const { return firing_; }
    void setFiring(const std::optional<Salvo> &salvo);
    // The open question, or null.
    QMessageBox *dialog() const;

Q_SIGNALS:
    void firingChanged();

private:
    QMessageBox *make(QWidget *window);
    void rebuild();
    void fire();

    RouterController &controller_;
    std::function<void()> onFire_;
    SheetPresenter *presenter_;
    std::optional<Salvo> firing_;
    QMessageBox *box_ = nullptr;
    QPushButton *fireButton_ = nullptr;
};
