#pragma once

// The floors the benchmarks measure their figures against (BenchFloor.h): the plainest way of
// doing the same kind of work on the same input, with Qt's or the C library's own means and none
// of ours.
#include <QByteArray>
#include <QCoreApplication>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <deque>

namespace Floors {

// A bare parse: Qt's JSON reader over the same bytes.
inline void readJson(const QByteArray &bytes)
{
    benchmark::DoNotOptimize(QJsonDocument::fromJson(bytes).isNull());
}

// One encode of the same document by Qt's JSON writer.
inline void writeJson(const QJsonDocument &document)
{
    benchmark::DoNotOptimize(document.toJson(QJsonDocument::Compact).size());
}

// A bare parse of a text protocol: the same bytes cut at each line feed, every line read as text
// and split once at its first colon or space.
inline void readLines(QByteArrayView bytes)
{
    qsizetype parts = 0;
    for (qsizetype start = 0; start < bytes.size();) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        const QString line = QString::fromUtf8(bytes.sliced(start, end - start)).trimmed();
        qsizetype cut = line.indexOf(u':');
        if (cut < 0)
            cut = line.indexOf(u' ');
        parts += line.left(cut).size() + line.mid(cut + 1).size();
        start = end + 1;
    }
    benchmark::DoNotOptimize(parts);
}

// A plain copy of the same bytes into a new buffer.
inline void copy(QByteArrayView bytes)
{
    QByteArray made(bytes.size(), Qt::Uninitialized);
    std::memcpy(made.data(), bytes.data(), size_t(bytes.size()));
    benchmark::DoNotOptimize(made.data());
}

// One pass of one plain pattern over the same text, replacing what it finds.
inline void replaceOnce(const QString &text, const QRegularExpression &pattern)
{
    QString copy = text;
    copy.replace(pattern, QStringLiteral("<x>"));
    benchmark::DoNotOptimize(copy.size());
}

// Qt's sort of the same texts, compared as the operator reads them (case aside).
inline void sortTexts(QStringList texts)
{
    std::sort(texts.begin(), texts.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    benchmark::DoNotOptimize(texts.data());
}

// A plain ring of records: `count` entries (a number, two short labels made with QString::arg,
// a time) appended, the oldest dropped past `keep`.
inline void ring(int count, int keep)
{
    struct Record {
        qint64 number;
        QString label;
        QString other;
        qint64 at;
    };
    std::deque<Record> kept;
    for (int i = 0; i < count; ++i) {
        kept.push_back(
            {i, QStringLiteral("Monitor %1").arg(i % 288), QStringLiteral("Camera %1").arg(i % 97), i});
        if (qsizetype(kept.size()) > keep)
            kept.pop_front();
    }
    benchmark::DoNotOptimize(kept.size());
}

// A plain table as text: `rows` lines of `columns` fields made with QString::arg, joined with
// commas, as a CSV without quoting.
inline void table(int rows, int columns)
{
    QString text;
    for (int row = 0; row < rows; ++row) {
        QStringList fields;
        for (int column = 0; column < columns; ++column)
            fields.append(QStringLiteral("Field %1 %2").arg(row).arg(column));
        text += fields.join(u',') + u'\n';
    }
    benchmark::DoNotOptimize(text.size());
}

// A plain routing table: `count` crosspoints written into a hash by destination, then each read
// back and compared, as a take and its echo are.
inline void crosspoints(int count, int shift)
{
    QHash<int, int> table;
    table.reserve(count);
    for (int destination = 0; destination < count; ++destination)
        table.insert(destination, (destination + shift) % count);
    qsizetype same = 0;
    for (int destination = 0; destination < count; ++destination)
        same += table.value(destination) == (destination + shift) % count;
    benchmark::DoNotOptimize(same);
}

// A plain merge of one map into another: each key compared with the value kept and the changed
// ones written.
inline void merge(QMap<QString, QString> &kept, const QMap<QString, QString> &incoming)
{
    qsizetype changed = 0;
    for (auto it = incoming.begin(); it != incoming.end(); ++it) {
        QString &value = kept[it.key()];
        if (value != it.value()) {
            value = it.value();
            ++changed;
        }
    }
    benchmark::DoNotOptimize(changed);
}

// The event loop's plainest work: `count` calls queued to `receiver` and carried out.
inline void queuedCalls(QObject *receiver, int count)
{
    int ran = 0;
    for (int i = 0; i < count; ++i)
        QMetaObject::invokeMethod(
            receiver, [&ran] { ++ran; }, Qt::QueuedConnection);
    QCoreApplication::sendPostedEvents(receiver, QEvent::MetaCall);
    benchmark::DoNotOptimize(ran);
}

} // namespace Floors
