#pragma once

#include "ui/design/WrapLabel.h"

#include "core/RouterConnection.h"

#include <QList>

// The strip's running summary of what an add-device visit has added, on at most two lines: where
// the names would take more, the later ones give way to an ellipsis, so that the count added and
// the count still unconfirmed are always read. The whole summary is the tooltip while it is cut.
class LedgerLabel : public WrapLabel {
public:
    static constexpr int maximumLines = 2;

    explicit LedgerLabel(QWidget *parent = nullptr);

    void setLanded(const QList<RouterConnection> &landed, int unconfirmed);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refit();

    QList<RouterConnection> landed_;
    int unconfirmed_ = 0;
};
