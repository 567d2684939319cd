#include "ui/offload/OffloadDetailLine.h"

#include <QAccessibleWidget>

namespace {

class DetailLineAccessible : public QAccessibleWidget {
public:
    explicit DetailLineAccessible(QWidget *line)
        : QAccessibleWidget(line, QAccessible::StaticText)
    { }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *detailLineFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("OffloadDetailLine") && object && object->isWidgetType())
        return new DetailLineAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

OffloadDetailLine::OffloadDetailLine(QWidget *parent)
    : QWidget(parent)
{
    static const bool installed = (QAccessible::installFactory(detailLineFactory), true);
    Q_UNUSED(installed);
}

#include "moc_OffloadDetailLine.cpp"
