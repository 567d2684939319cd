#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QStackedWidget;
class RouterController;
class SymbolView;

// Where one source goes: every destination it feeds on the primary level. Routing the router
// has not reported is kept apart from routing that goes nowhere. Choosing a destination points
// the routing panel at it (nothing is staged or taken) and closes the sheet. It follows the
// controller while open.
class SourceDestinationsSheet : public QDialog {
    Q_OBJECT
public:
    SourceDestinationsSheet(RouterController &controller, int source, QWidget *parent = nullptr);

    // The title: the source's number, " · ", its label ("—" for a source the router lacks).
    QString title() const;
    // The empty state's title and description; empty while destinations are listed.
    QString emptyTitle() const;
    QString emptyDescription() const;
    QString summary() const;
    QString sectionHeader() const;
    QString footer() const;
    QListWidget &list() const { return *list_; }
    // What choosing a row does.
    void choose(int destination);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void showRows(const QList<int> &destinations);
    void fill(QListWidgetItem *item, int destination) const;
    QString levelPhrase() const;
    QString sourceLabel() const;
    qint64 sourceNumber() const;

    RouterController &controller_;
    int source_;
    QStackedWidget *pages_;
    SymbolView *emptySymbol_;
    QLabel *emptyTitle_;
    QLabel *emptyDescription_;
    QLabel *summary_;
    QLabel *header_;
    QListWidget *list_;
    QLabel *footer_;
};
