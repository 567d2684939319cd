#pragma once

#include <QStringList>

class QComboBox;

// Brings a set picker to `allTitle` (no set) and then the store's sets, quietly and in place, so
// the choice is the caller's to set afterwards.
void fillSetPicker(QComboBox &picker, const QString &allTitle, const QStringList &sets);
