#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What a pane shows when it has nothing to list: a large symbol, a title, a description and at
// most one action, centred in the full width.
class SuperSourceEmptyState : public QWidget {
    Q_OBJECT
public:
    SuperSourceEmptyState(const QString &symbol, const QString &title, QWidget *parent = nullptr);

    void setDescription(const QString &text);
    // Adds the one action button, in the prominent style.
    QPushButton *addAction(const QString &title);
    QLabel *titleLabel() const { return title_; }
    QLabel *descriptionLabel() const { return description_; }

private:
    QLabel *title_;
    QLabel *description_;
};
