#pragma once

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

// The frame both erase sheets share, so that erasing one slot and erasing decks read alike: the
// trash symbol in the fault colour beside the title at the top, and at the bottom a row pushed to
// the trailing edge holding Cancel and, where the sheet has one there, the erase button.
namespace EraseSheetFrame {
inline constexpr int inset = 20;
inline constexpr int rowGap = 10;

// The symbol and the title (with the subtitle under it, where given) as one row.
QHBoxLayout *header(QWidget *sheet, QLabel *title, QLabel *subtitle = nullptr);
// The title of an erase sheet, in the title font.
QLabel *title(const QString &text, QWidget *sheet);
// The closing row: Cancel, then the erase button when given; neither is a default button, so
// Return never erases by accident.
QHBoxLayout *closingRow(QPushButton *cancel, QPushButton *erase = nullptr);
} // namespace EraseSheetFrame
