#pragma once

#include "registry/RouterDiscovery.h"

#include <QAbstractButton>

class Spinner;

// One announced device in the card: its type icon, its name, what and where it is, and a plus
// to add it (a spinner while it is being resolved). The whole row is the button.
class FoundRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit FoundRow(QWidget *parent = nullptr);

    void setDevice(const RouterDiscovery::Device &device);
    const RouterDiscovery::Device &device() const { return device_; }
    void setResolving(bool resolving);
    bool isResolving() const { return resolving_; }
    Spinner *spinner() const { return spinner_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    RouterDiscovery::Device device_;
    QString detail_;
    bool resolving_ = false;
    bool hovered_ = false;
    Spinner *spinner_;
};
