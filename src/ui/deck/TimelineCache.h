#pragma once

#include "drivers/deck/HyperDeckConfig.h"

#include <QList>
#include <QString>

// The deck's clip list decoded once per text: the same text again (an identical string first, then
// an equal one) gives the list already decoded. One entry only.
class TimelineCache {
public:
    const QList<HyperDeckConfig::Clip> &clips(const QString &text);
    int decodes() const { return decodes_; }

private:
    QString raw_;
    QList<HyperDeckConfig::Clip> decoded_;
    int decodes_ = 0;
};
