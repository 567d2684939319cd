#include "app/AppcastLatestItem.h"
#include "app/LiveFeedChecker.h"
#include "diagnostics/Redactor.h"
#include "drivers/switcher/supersource/H2RMacroImport.h"
#include "groups/LabelImport.h"
#include "groups/LabelStore.h"
#include "registry/ConnectionStore.h"
#include "sync/ConfigArchive.h"
#include "sync/service/ConfigTransfer.h"
#include "sync/service/PeerExchange.h"
#include "ui/feedback/ReportImages.h"

#include "offload/transfer/HeapRise.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace {

// `head`, then `unit` as often as fits, then `tail`: an input of at most `size` bytes.
QByteArray filled(const QByteArray &head, const QByteArray &unit, const QByteArray &tail, qint64 size)
{
    const qint64 room = size - head.size() - tail.size();
    return head + unit.repeated(qsizetype(room / unit.size())) + tail;
}

// `unit(i)` for i = 1, 2, … as long as it fits between `head` and `tail`.
QByteArray counted(const QByteArray &head, const std::function<QByteArray(int)> &unit, const QByteArray &tail,
                   qint64 size)
{
    QByteArray out = head;
    for (int i = 1;; ++i) {
        const QByteArray next = unit(i);
        if (out.size() + next.size() + tail.size() > size)
            return out + tail;
        out += next;
    }
}

qint64 plainIndex(qint64 number, PortKind)
{
    return number - 1;
}

// One reader fed an input at its cap, shaped to cost it the most, and what it may hold for it:
// `heldPerByte` times the cap, the multiple stated beside the reader's cap.
struct Shape {
    const char *reader;
    const char *what;
    qint64 cap;
    qint64 heldPerByte;
    std::function<QByteArray()> input;
    // Reads the input from memory, or from the file at the path for a reader of files.
    std::function<void(const QByteArray &bytes, const QString &path)> read;
};

QByteArray connectionList(qint64 size)
{
    RouterConnection device;
    device.name = QStringLiteral("a");
    device.host = QStringLiteral("1");
    return counted(
        "[",
        [&](int i) -> QByteArray {
            device.id = QUuid::createUuid();
            return QByteArray(i > 1 ? "," : "") +
                QJsonDocument(device.toJson()).toJson(QJsonDocument::Compact);
        },
        "]", size);
}

QByteArray labelsUnderNewKeys(const QByteArray &head, const QByteArray &tail, qint64 size)
{
    return counted(
        head, [](int i) -> QByteArray { return '"' + QByteArray::number(i) + "\":\"a\","; },
        "\"0\":\"a\"" + tail, size);
}

// Every reader that takes a whole file or answer, at its cap, in the shapes that cost it the most
// to hold: one endless line or string, deep nesting, many tiny records or keys, one element of
// endless attributes, and the long runs the redactor's rules read. The measure is the peak heap
// rise while it reads, what it hands back included.
TEST(ReaderHold, EachReaderHoldsWithinItsStatedMultipleOfItsCap)
{
    QTemporaryDir dir;
    const Redactor redactor;
    const auto configFile = [](const QByteArray &, const QString &path) {
        (void)ConfigTransfer::readFile(path);
    };
    const auto labelText = [](const QByteArray &bytes, const QString &) {
        // As the import reads a spreadsheet file.
        (void)LabelImport::parseDelimited(QString::fromUtf8(bytes), DelimitedTarget::both, plainIndex);
    };
    const auto labelXml = [](const QByteArray &bytes, const QString &) {
        (void)LabelImport::parseXml(bytes, plainIndex);
    };
    const auto peerReply = [](const QByteArray &bytes, const QString &) {
        (void)ConfigArchive::fromPeerBytes(bytes);
    };
    const auto feed = [](const QByteArray &bytes, const QString &) { (void)AppcastLatestItem::parse(bytes); };
    const auto text = [&](const QByteArray &bytes, const QString &) {
        (void)ReportImages::textAttachment(bytes, QStringLiteral("notes.txt"), redactor);
    };
    const auto macro = [](const QByteArray &bytes, const QString &) {
        QSet<QString> unknown;
        (void)H2RMacroImport::layout(bytes, QStringLiteral("a"), QString(), unknown);
    };
    const auto connections = [](const QByteArray &, const QString &path) {
        (void)ConnectionStore::load(path);
    };
    const auto labelStore = [](const QByteArray &, const QString &path) { LabelStore store(path); };

    const qint64 configCap = ConfigTransfer::largestConfiguration;
    const qint64 configHeld = ConfigTransfer::heldPerFileByte;
    const qint64 labelCap = LabelImport::xmlSizeLimit;
    const qint64 textHeld = LabelImport::delimitedHeldPerByte;
    const qint64 xmlHeld = LabelImport::xmlHeldPerByte;
    const qint64 peerCap = PeerExchange::replyLimit;
    const qint64 peerHeld = PeerExchange::replyHeldPerByte;
    const qint64 feedCap = LiveFeedChecker::maxBodyBytes;
    const qint64 feedHeld = LiveFeedChecker::heldPerBodyByte;
    const qint64 attachCap = ReportImages::largestText;
    const qint64 attachHeld = ReportImages::textHeldPerByte;
    const qint64 macroCap = H2RMacroImport::maxFileBytes;
    const qint64 macroHeld = H2RMacroImport::heldPerFileByte;
    // The stores have no cap: a list as large as the largest configuration stands for them.
    const qint64 storeSize = ConfigTransfer::largestConfiguration;
    const QByteArray archiveHead = "{\"formatVersion\":1,\"routers\":[]";
    const QByteArray labelsHead = archiveHead + ",\"labels\":{\"a\":{\"destinations\":{},\"sources\":{";
    const QList<Shape> shapes{
        {"configuration import", "one-digit numbers", configCap, configHeld,
         [&] { return filled(archiveHead + ",\"x\":[", "0,", "0]}", configCap); }, configFile},
        {"configuration import", "one-letter labels", configCap, configHeld,
         [&] { return filled(labelsHead, "\"1\":\"a\",", "\"0\":\"a\"}}}}", configCap); }, configFile},
        {"configuration import", "one endless string", configCap, configHeld,
         [&] { return filled(archiveHead + ",\"x\":\"", "a", "\"}", configCap); }, configFile},
        {"label import (CSV)", "one endless line of empty cells", labelCap, textHeld,
         [&] { return filled("1", ",", "", labelCap); }, labelText},
        {"label import (CSV)", "one endless name", labelCap, textHeld,
         [&] { return filled("1,", "a", "", labelCap); }, labelText},
        {"label import (CSV)", "one short name a line", labelCap, textHeld,
         [&] { return filled("", "a\n", "", labelCap); }, labelText},
        {"label import (CSV)", "numbered lines of two names", labelCap, textHeld,
         [&] {
             return counted(
                 "", [](int i) -> QByteArray { return QByteArray::number(i) + ",a,b\n"; }, "", labelCap);
         },
         labelText},
        {"label import (XML)", "deep nesting", labelCap, xmlHeld,
         [&] { return filled("", "<a>", "", labelCap); }, labelXml},
        {"label import (XML)", "one label an element", labelCap, xmlHeld,
         [&] { return filled("<sources>", "<in>a</in>", "</sources>", labelCap); }, labelXml},
        {"label import (XML)", "one element of endless attributes", labelCap, xmlHeld,
         [&] { return filled("<sources><in ", "a=\"\" ", "/></sources>", labelCap); }, labelXml},
        {"nearby-copy reply", "one-digit numbers", peerCap, peerHeld,
         [&] { return filled(archiveHead + ",\"x\":[", "0,", "0]}", peerCap); }, peerReply},
        {"nearby-copy reply", "one-letter labels", peerCap, peerHeld,
         [&] { return filled(labelsHead, "\"1\":\"a\",", "\"0\":\"a\"}}}}", peerCap); }, peerReply},
        {"nearby-copy reply", "labels under new keys", peerCap, peerHeld,
         [&] { return labelsUnderNewKeys(labelsHead, "}}}}", peerCap); }, peerReply},
        {"update feed", "deep nesting", feedCap, feedHeld,
         [&] { return filled("<rss>", "<a>", "", feedCap); }, feed},
        {"update feed", "one element of endless attributes", feedCap, feedHeld,
         [&] { return filled("<rss><a ", "a=\"\" ", "/></rss>", feedCap); }, feed},
        {"update feed", "one endless version", feedCap, feedHeld,
         [&] { return filled("<rss><channel><item><sparkle:shortVersionString>", "1", "", feedCap); }, feed},
        {"report text attachment", "a dotted run", attachCap, attachHeld,
         [&] { return filled("", "a.", "", attachCap); }, text},
        {"report text attachment", "a dashed run", attachCap, attachHeld,
         [&] { return filled("", "a-", "", attachCap); }, text},
        {"report text attachment", "host names", attachCap, attachHeld,
         [&] { return filled("", "ab.studio ", "", attachCap); }, text},
        {"report text attachment", "addresses, each new", attachCap, attachHeld,
         [&] {
             return counted(
                 "",
                 [](int i) -> QByteArray {
                     return "10." + QByteArray::number((i >> 16) & 255) + '.' +
                         QByteArray::number((i >> 8) & 255) + '.' + QByteArray::number(i & 255) + ' ';
                 },
                 "", attachCap);
         },
         text},
        {"report text attachment", "addresses of services", attachCap, attachHeld,
         [&] { return filled("", "a://b ", "", attachCap); }, text},
        {"report text attachment", "a path", attachCap, attachHeld,
         [&] { return filled("", "/a", "", attachCap); }, text},
        {"SuperSource macro import", "deep nesting", macroCap, macroHeld,
         [&] { return filled("", "<a>", "", macroCap); }, macro},
        {"SuperSource macro import", "one element of endless attributes", macroCap, macroHeld,
         [&] { return filled("<Op ", "a=\"\" ", "/>", macroCap); }, macro},
        {"connections.json", "devices with short names", storeSize, ConnectionStore::heldPerFileByte,
         [&] { return connectionList(storeSize); }, connections},
        {"labels.json", "one-letter labels under new keys", storeSize, LabelStore::heldPerFileByte,
         [&] { return labelsUnderNewKeys("{\"a\":{\"destinations\":{},\"sources\":{", "}}}", storeSize); },
         labelStore},
    };
    for (const Shape &shape : shapes) {
        const QByteArray bytes = shape.input();
        ASSERT_LE(bytes.size(), shape.cap) << shape.reader << ", " << shape.what;
        ASSERT_GT(bytes.size(), shape.cap - 1024) << shape.reader << ", " << shape.what;
        const QString path = dir.filePath(QStringLiteral("input"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                    file.write(bytes) == bytes.size());
        file.close();
        HeapRise rise;
        shape.read(bytes, path);
        const qint64 held = rise.rise();
        std::cout << "[reader] " << shape.reader << ", " << shape.what << ": held " << held / 1'000'000.0
                  << " MB, " << double(held) / double(shape.cap) << " times its cap of "
                  << shape.cap / 1'000'000.0 << " MB (at most " << shape.heldPerByte << ")" << std::endl;
        // Each multiple is the release build's; the sanitizer build reads the same inputs for its
        // memory checks, at peaks up to half as high again (a configuration import of one-digit
        // numbers holds 13 times its input there, 9 in the release build).
        if (TestSupport::heldAsReleased) {
            EXPECT_LE(held, shape.heldPerByte * shape.cap) << shape.reader << ", " << shape.what;
        }
    }
}

} // namespace
