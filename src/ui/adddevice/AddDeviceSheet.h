#pragma once

#include "core/CancelToken.h"
#include "ui/adddevice/AddDeviceSeed.h"
#include "ui/adddevice/DiscoveredAdding.h"
#include "ui/adddevice/DiscoveredList.h"

#include <QCoro/QCoroTask>
#include <QDialog>

#include <optional>

class AddDeviceFlow;
class AddDeviceReceipt;
class ClockTimer;
class ConnectionStore;
class FoundSection;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class RouterDiscovery;
class SearchField;
class TypeSection;

// The sheet in which the operator adds devices: announced devices with one press or all at once,
// any type from its tile through the device editor, then the receipt. One visit is tied together
// by one flow; the navigation path decides the screen. Every way out stops browsing and cancels
// the add under way, which then saves nothing.
class AddDeviceSheet : public QDialog {
    Q_OBJECT
public:
    enum class ReceiptAction { addAnother, done };

    AddDeviceSheet(ConnectionStore &store, QWidget *parent = nullptr);
    ~AddDeviceSheet() override;

    AddDeviceFlow &flow() const { return *flow_; }
    RouterDiscovery &discovery() const { return *discovery_; }
    const QList<AddStage> &path() const { return path_; }
    bool discoverySettled() const { return settled_; }
    const std::optional<QString> &resolving() const { return resolving_; }
    const std::optional<BatchProgress> &batch() const { return batch_; }
    const QList<RouterDiscovery::Device> &skipped() const { return skipped_; }
    bool isAdding() const { return addToken_.has_value(); }
    QString title() const;
    SearchField *searchField() const { return search_; }
    FoundSection *foundSection() const { return found_; }
    TypeSection *typeSection() const { return types_; }
    QWidget *currentScreen() const;
    AddDeviceReceipt *receipt() const;
    QPushButton *backButton() const { return back_; }
    QPushButton *cancelButton() const { return cancel_; }

    QList<RouterDiscovery::Device> visibleFound() const;

    void setPath(const QList<AddStage> &path);
    void add(const RouterDiscovery::Device &device);
    void addAll();
    void stopAdding();
    void openByAddress(const RouterDiscovery::Device &device);
    void open(const RouterConnection &entry);
    void pushDetails(RouterVendor type);
    void receiptChosen(ReceiptAction action);

    // Width and height for a window of the given height.
    static QSize sheetSize(double windowHeight);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *makeDoor();
    QWidget *makeScreen(const AddStage &stage);
    QWidget *makeDetails(const AddDeviceSeed &seed);
    void refreshDoor();
    void refreshHeader();
    void stopWork();
    void cancelAdd();
    CancelToken startAdd();
    void finish();
    QCoro::Task<> runAdd(RouterDiscovery::Device device, CancelToken token);
    QCoro::Task<> runAddAll(QList<RouterDiscovery::Device> targets, CancelToken token);

    ConnectionStore &store_;
    AddDeviceFlow *flow_;
    RouterDiscovery *discovery_;
    ClockTimer *settleTimer_;
    QList<AddStage> path_;
    bool started_ = false;
    bool settled_ = false;
    std::optional<QString> resolving_;
    std::optional<BatchProgress> batch_;
    QList<RouterDiscovery::Device> skipped_;
    std::optional<CancelToken> addToken_;

    QPushButton *back_;
    QLabel *title_;
    QPushButton *cancel_;
    QStackedWidget *stack_;
    QScrollArea *door_;
    SearchField *search_;
    FoundSection *found_;
    TypeSection *types_;
    QWidget *screen_ = nullptr;
};
