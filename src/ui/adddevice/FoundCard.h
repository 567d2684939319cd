#pragma once

#include "ui/adddevice/DiscoveredList.h"

#include <QHash>
#include <QWidget>

class FoundRow;
class QLabel;

// The card of announced devices, grouped by kind: a heading per group, a row per device, and
// dividers between them. Rows are kept per service name and only moved as the list changes, so
// a keystroke in the search or one device coming or going costs little.
class FoundCard : public QWidget {
    Q_OBJECT
public:
    explicit FoundCard(QWidget *parent = nullptr);

    void setGroups(const QList<DiscoveredList::KindGroup> &groups);
    void setResolving(const std::optional<QString> &serviceName);
    void setRowsEnabled(bool enabled);
    QList<FoundRow *> rows() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void addRequested(const RouterDiscovery::Device &device);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct Heading {
        int y;
        bool divider;
    };
    void place();
    FoundRow *rowFor(const QString &serviceName);

    QList<DiscoveredList::KindGroup> groups_;
    QHash<QString, FoundRow *> rows_;
    QList<Heading> headings_;
    // Group headings are labels, so that assistive technology reads them.
    QList<QLabel *> headingLabels_;
    QList<int> rowDividers_;
    std::optional<QString> resolving_;
    bool rowsEnabled_ = true;
    int contentHeight_ = 0;
};
