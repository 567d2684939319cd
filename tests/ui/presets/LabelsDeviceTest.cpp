// The port label editor against a Videohub on loopback through the real driver: what reaches the
// device, and what other programs make of the two exports.
#include "control/RouterController.h"
#include "drivers/DriverRegistry.h"
#include "drivers/router/videohub/VideohubFixture.h"
#include "groups/LabelStore.h"
#include "ui/presets/LabelBufferModel.h"
#include "ui/presets/LabelsEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

struct VideohubLabels : ::testing::Test {
    void SetUp() override
    {
        DriverRegistry::registerAll();
        labels = std::make_unique<LabelStore>(storePath());
        record.name = QStringLiteral("Hub");
        record.vendor = RouterVendor::blackmagicVideohub;
        record.host = QStringLiteral("127.0.0.1");
        record.port = device.port();
        controller = std::make_unique<RouterController>(record, labels.get(), nullptr, nullptr);
        controller->connect();
        ASSERT_TRUE(QTest::qWaitFor(
            [this] { return controller->isConnected() && !controller->state().routing.isEmpty(); }, 10000));
        device.blocks.clear();
        window.resize(1000, 800);
        window.show();
        editor = new LabelsEditor(*controller, &window);
        editor->open();
    }

    QString storePath() const { return QDir(folder.path()).filePath(QStringLiteral("labels.json")); }

    QList<QByteArray> labelBlocks() const
    {
        QList<QByteArray> found;
        for (const QByteArray &block : device.blocks) {
            if (block.startsWith("INPUT LABELS:\n") || block.startsWith("OUTPUT LABELS:\n"))
                found << block;
        }
        return found;
    }

    bool waitForLabelBlocks(int count)
    {
        return QTest::qWaitFor([&] { return labelBlocks().size() >= count; }, 10000);
    }

    // The text a program reads back from a file written with `text`.
    QString run(const QString &program, const QStringList &arguments, const QString &text)
    {
        const QString path = QDir(folder.path()).filePath(QStringLiteral("export"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        file.close();
        QProcess process;
        process.start(program, arguments + QStringList{path});
        EXPECT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir folder;
    VideohubFixture device;
    RouterConnection record;
    std::unique_ptr<LabelStore> labels;
    std::unique_ptr<RouterController> controller;
    QWidget window;
    LabelsEditor *editor = nullptr;
};

TEST_F(VideohubLabels, DoneSendsTheChangedRowsAsOneLabelBlockPerSide)
{
    editor->sources().setData(editor->sources().index(1), QStringLiteral("Camera Left"), Qt::EditRole);
    editor->sources().setData(editor->sources().index(3), QStringLiteral("Camera Right"), Qt::EditRole);
    editor->sources().setData(editor->sources().index(2), QStringLiteral("Scratch"), Qt::EditRole);
    editor->sources().revert(2);
    editor->destinations().setData(editor->destinations().index(2), QStringLiteral(" Monitor "),
                                   Qt::EditRole);
    QTest::keyClick(editor, Qt::Key_Return);

    ASSERT_TRUE(waitForLabelBlocks(2));
    EXPECT_EQ(
        labelBlocks(),
        (QList<QByteArray>{"INPUT LABELS:\n1 Camera Left\n3 Camera Right", "OUTPUT LABELS:\n2 Monitor"}));
    EXPECT_EQ(controller->state().destinations[2].label, QStringLiteral("Monitor"));
    EXPECT_EQ(controller->lastError(), std::nullopt);

    const PortLabels saved = LabelStore(storePath()).labels(controller->connection().id);
    EXPECT_EQ(saved.sources.size(), 2);
    EXPECT_EQ(saved.destinations.value(QStringLiteral("2")), QStringLiteral("Monitor"));
}

TEST_F(VideohubLabels, ARefusedRenameShowsTheDevicesSentenceAndKeepsTheName)
{
    device.refuses = true;
    editor->sources().setData(editor->sources().index(0), QStringLiteral("Black"), Qt::EditRole);
    editor->applyAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return controller->lastError().has_value(); }, 10000));
    EXPECT_FALSE(controller->lastError()->isEmpty());
    EXPECT_EQ(controller->state().sources[0].label, QStringLiteral("Black"));
}

TEST_F(VideohubLabels, RouterResetWritesTheFactoryNamesAndClearsOverrides)
{
    controller->rename(PortKind::source, 0, QStringLiteral("Black"));
    ASSERT_TRUE(waitForLabelBlocks(1));
    device.blocks.clear();

    QSignalSpy finished(editor, &LabelsEditor::deviceResetFinished);
    editor->resetDeviceNames();
    ASSERT_TRUE(finished.count() == 1 || finished.wait(10000));
    EXPECT_FALSE(editor->banner()->isError) << editor->banner()->text.toStdString();
    ASSERT_TRUE(waitForLabelBlocks(2));
    EXPECT_EQ(labelBlocks(),
              (QList<QByteArray>{"INPUT LABELS:\n0 Input 1\n1 Input 2\n2 Input 3\n3 Input 4",
                                 "OUTPUT LABELS:\n0 Output 1\n1 Output 2\n2 Output 3\n3 Output 4"}));
    EXPECT_TRUE(labels->labels(controller->connection().id).isEmpty());
}

TEST_F(VideohubLabels, ExportsReadBackInXmllintAndPythonsCsv)
{
    controller->rename(PortKind::source, 0, QStringLiteral("Cam <1> & \"wide\""));
    controller->rename(PortKind::destination, 1, QStringLiteral("Mon, left"));
    editor->copyXml();
    run(QStringLiteral("xmllint"), {QStringLiteral("--noout")}, QApplication::clipboard()->text());

    editor->copyTsv();
    const QString table = run(QStringLiteral("python3"),
                              {QStringLiteral("-c"),
                               QStringLiteral("import csv, sys\n"
                                              "with open(sys.argv[1], newline='', encoding='utf-8') as f:\n"
                                              "    for row in csv.reader(f, delimiter='\\t'):\n"
                                              "        print('|'.join(row))\n")},
                              QApplication::clipboard()->text());
    QStringList expected;
    for (int i = 0; i < 4; ++i)
        expected << QStringLiteral("%1|%2|%3")
                        .arg(i + 1)
                        .arg(controller->state().sources[i].label, controller->state().destinations[i].label);
    EXPECT_EQ(table.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    EXPECT_TRUE(expected[0].contains(QStringLiteral("Cam <1> & \"wide\"")));
}

} // namespace
