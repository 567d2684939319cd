#pragma once

#include "ui/feedback/AnnotationRenderer.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <optional>

// One file that goes with a report: a picture or a text file, ready to upload. A picture keeps
// its unmarked original beside its marks and crop, so the mark-up can be changed again.
struct ReportAttachment {
    QUuid id = QUuid::createUuid();
    QString name;
    QString mime;
    QByteArray data;
    std::optional<QImage> original;
    std::optional<QImage> edited;
    QList<Annotation> annotations;
    std::optional<QRectF> crop;

    bool isImage() const { return original.has_value(); }

    friend bool operator==(const ReportAttachment &, const ReportAttachment &) = default;
};
