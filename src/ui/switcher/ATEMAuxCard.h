#pragma once

#include "core/Port.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QVBoxLayout;
class RouterController;

// One source picker per aux output; choosing takes that source to the aux output.
class ATEMAuxCard : public QWidget {
    Q_OBJECT
public:
    ATEMAuxCard(RouterController &controller, QWidget *parent = nullptr);

    void refresh();
    const QList<QComboBox *> &pickers() const { return pickers_; }

private:
    using Built = std::pair<QList<std::pair<int, QString>>, QList<std::pair<int, QString>>>;
    void rebuild(const Built &built);

    RouterController &controller_;
    QVBoxLayout *stack_;
    QList<QComboBox *> pickers_;
    QList<int> destinations_;
    Built built_;
    bool hasBuilt_ = false;
    QList<Port> shownSources_;
    QList<Port> shownDestinations_;
};
