#pragma once

#include <QByteArray>
#include <QString>
#include <QUuid>

// One file that goes with a report: a picture or a text file, ready to upload.
struct ReportAttachment {
    QUuid id = QUuid::createUuid();
    QString name;
    QString mime;
    QByteArray data;

    friend bool operator==(const ReportAttachment &, const ReportAttachment &) = default;
};
