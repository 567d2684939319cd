#pragma once

#include "ui/design/SystemColor.h"

#include <QList>
#include <QString>

class RouterController;

// The facts the compact device sheet lists, by section: who the device is, for a router how big
// its matrix is and what part is in view, and the connection.
namespace PhoneDeviceFacts {
struct Row {
    QString title;
    QString value;
    SystemColor color = SystemColor::label;
    bool operator==(const Row &) const = default;
};

struct Section {
    QString header;
    QList<Row> rows;
    QString footer;
    bool operator==(const Section &) const = default;
};

// "Device", "Matrix" (routers only) and "Connection"; the connection's "Status" row holds the
// badge's word, and the connection button follows the rows.
QList<Section> sections(const RouterController &controller);
} // namespace PhoneDeviceFacts
