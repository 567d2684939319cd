#pragma once

#include "core/Port.h"
#include "core/RouterConnection.h"
#include "ui/controller/DeskButtons.h"

#include <QFrame>

#include <functional>
#include <optional>

class QComboBox;
class QVBoxLayout;

// What the editor of one desk button shows, looked up afresh by the panel at each change.
struct ButtonRowInputs {
    DeskButton row;
    QList<PadAssignment::Seat> seats;
    QList<RouterConnection> routers;
    std::optional<QUuid> routerID;
    QList<Port> inputs;
    QList<Port> outputs;
    std::optional<QString> switcherName;
    QList<Port> sources;
    std::optional<qint64> defaultOutput;

    bool operator==(const ButtonRowInputs &) const = default;
};

struct ButtonRowActions {
    std::function<void(const PadAssignment::Seat &)> assignCamera;
    std::function<void(const QUuid &)> setRouter;
    std::function<void(const std::optional<DeskRouting::Route> &)> setRoute;
    std::function<void(const std::optional<qint64> &)> setTally;
};

// The popup editor of one desk button: the camera on it, the route it sends and the switcher
// source that lights its camera. It keeps no state: every choice goes out through the actions
// and the panel's next refresh shows the result. The editor stays open while the panel changes
// around it, so both what it shows and what its actions act on (the router, above all) are asked
// for at the moment of each choice, never kept from when it opened.
class ButtonRowEditor : public QFrame {
    Q_OBJECT
public:
    ButtonRowEditor(std::function<ButtonRowInputs()> inputs, std::function<ButtonRowActions()> actions,
                    QWidget *parent = nullptr);

    // Shows what the panel passes in now.
    void refresh();
    const ButtonRowInputs &shown() const { return shown_; }
    QComboBox *cameraPicker() const { return camera_; }
    QComboBox *routerPicker() const { return router_; }
    QComboBox *inputPicker() const { return input_; }
    QComboBox *outputPicker() const { return output_; }
    QComboBox *sourcePicker() const { return source_; }

    static constexpr int fixedWidth = 380;

    static QString seatKey(const PadAssignment::Seat &seat);
    // The number choices of a port picker: ports by their number, or 1 to 40 (or to `current`).
    static QList<std::pair<qint64, QString>> portChoices(const QList<Port> &ports, bool byIndex,
                                                         std::optional<qint64> current);

Q_SIGNALS:
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void build();
    static QList<QWidget *> parts(const QWidget *content);
    static QStringList outline(const QWidget *content);
    static void adopt(QWidget *shown, const QWidget *made);
    QWidget *field(const QString &label, QWidget *control);
    QWidget *note(const QString &text);
    QComboBox *fittedPicker(int characters);
    QComboBox *portPicker(const QList<Port> &ports, std::optional<qint64> current, const QString &none,
                          bool byIndex, const QString &accessible);
    void chooseInput(qint64 input);

    std::function<ButtonRowInputs()> inputs_;
    std::function<ButtonRowActions()> actions_;
    ButtonRowInputs shown_;
    QWidget *content_ = nullptr;
    QVBoxLayout *layout_ = nullptr;
    QComboBox *camera_ = nullptr;
    QComboBox *router_ = nullptr;
    QComboBox *input_ = nullptr;
    QComboBox *output_ = nullptr;
    QComboBox *source_ = nullptr;
};
