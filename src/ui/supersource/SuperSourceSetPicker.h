#pragma once

#include <QStringList>

class QComboBox;

// Fills a set picker with `allTitle` (no set) and then the store's sets, unless it lists them
// already; rebuilt quietly, so the choice is the caller's to set afterwards.
void fillSetPicker(QComboBox &picker, const QString &allTitle, const QStringList &sets);
