#pragma once

#include <QWidget>

class QLabel;

// A titled card: the label (usually a CardLabel) in the section font over the content, both the
// full width, with 14 of padding inside the card look. A card is as tall as what it holds, a list
// in it with all its rows: given more room than that, it stands at the top of the room and leaves
// the rest empty below it, so in a tall window its controls stand where they stand in a shorter
// one; given less, it shrinks as its content allows (a list scrolls).
class RouterCard : public QWidget {
    Q_OBJECT
public:
    RouterCard(QWidget *label, QWidget *content, double spacing = 10, QWidget *parent = nullptr);

    QWidget *label() const { return label_; }
    QWidget *content() const { return content_; }
    // What is drawn as the card, at the top of the card's room.
    QWidget *face() const { return face_; }
    // The height at which it shows all it holds, every row of a list in it included: the most a
    // card column gives it.
    int wholeHeightForWidth(int width) const;

private:
    QWidget *face_;
    QWidget *label_;
    QWidget *content_;
};

// A card heading: a 12 px semibold symbol in the secondary colour, centred in 18, then the title
// on one line at its full width (never truncated; it widens the heading instead).
class CardLabel : public QWidget {
    Q_OBJECT
public:
    CardLabel(const QString &title, const QString &symbol, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }

private:
    QLabel *title_;
};
