#pragma once

#include "app/PaneForm.h"

class ConnectionStore;
class PeerSync;
class QCheckBox;
class QLabel;
class QPushButton;

// The nearby section: whether other copies may find this one and ask for its configuration,
// whether copies ask each other who made a route change, the sheet that copies from another
// copy, and the answer to another copy's request. Advertising and asking belong to the shared
// service and outlive the pane; the pane only shows and changes them.
class PeerSyncPane : public PaneForm {
    Q_OBJECT
public:
    PeerSyncPane(PeerSync &sync, ConnectionStore &store, QWidget *parent = nullptr);

    QCheckBox *findable() const { return findable_; }
    QCheckBox *asking() const { return asking_; }
    QPushButton *copyButton() const { return copy_; }
    QWidget *requestBlock() const { return request_; }
    QLabel *requestLine() const { return requestLine_; }
    QLabel *findableText() const { return findableText_; }
    QLabel *askingText() const { return askingText_; }

private:
    void setFindable(bool on);
    void setAsking(bool on);
    void openCopySheet();
    void answer(bool share);
    void showAdvertising();
    QString offText() const;
    void showAsking();
    void showRequest();

    PeerSync &sync_;
    ConnectionStore &store_;
    QCheckBox *findable_;
    QLabel *findableText_ = nullptr;
    QCheckBox *asking_;
    QLabel *askingText_ = nullptr;
    QPushButton *copy_;
    QWidget *request_;
    QLabel *requestLine_;
};
