#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

// A label that has something to say is given room for at least its first character: a label
// squeezed to nothing beside a stretch shows the operator nothing at all.
inline void expectNoTextSqueezedAway(const QWidget *root)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        const QString text = label->text().trimmed();
        if (!label->isVisible() || text.isEmpty() || !label->pixmap().isNull())
            continue;
        EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(text.left(1)))
            << "\"" << text.toStdString() << "\" is squeezed to " << label->width() << " px";
    }
}
