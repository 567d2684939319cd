#pragma once

#include <QObject>
#include <QRect>

class QComboBox;

// A picker's open list answers for itself alone.
//
// It opens with the chosen item under the pointer that opened it, or with none of its items
// there. The toolkit lines the chosen item up with the picker, and where the list would then run
// past the top or the bottom of the screen it pushes the list back in, so another item comes to
// lie under the pointer: a second click to close the list, the least move of the hand before the
// press ends, or a Return after it, then picks that item, one the operator never aimed at. Such a
// list opens beside the picker instead, below it or above it, where the operator moves to the item
// wanted.
//
// Escape closes the open list and nothing else: the key never reaches the shortcut of the form
// around the picker, or the sheet, which would go with everything typed into it.
//
// The application's style applies the rule to every picker, as each list opens.
class VTPickerListRule : public QObject {
public:
    static VTPickerListRule &shared();

    // Where a list that covers the picker with another item goes: below the picker where the
    // whole list fits, above it where it fits there, else on the side with more room, cut to that
    // room (the list scrolls).
    static QRect beside(const QRect &picker, const QRect &list, const QRect &screen);

    // The picker whose list is the open popup on top, if any.
    static QComboBox *openPicker();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    VTPickerListRule() = default;
};
