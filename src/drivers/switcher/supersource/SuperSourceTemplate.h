#pragma once

#include "drivers/switcher/supersource/SuperSourceLayout.h"

#include <QList>

// The stock layouts offered to every operator, four boxes each, group "Template". Built once
// on first use, so their ids are new in every run.
namespace SuperSourceTemplate {
const QList<SuperSourceLayout> &all();
} // namespace SuperSourceTemplate
