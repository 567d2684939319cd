#include "ui/editor/RouterEditorModel.h"

#include "core/BackgroundWork.h"
#include "core/Clock.h"
#include "core/ProcessPool.h"
#include "core/ServerPassword.h"

#include "offload/transfer/FTPAbort.h"
#include "offload/transfer/TransferDestination.h"
#include "offload/transfer/TransferTarget.h"
#include "ui/editor/OffloadRules.h"

#include <QThreadPool>

namespace {

struct TestOutcome {
    bool ok = false;
    QString message;
};

// Mounting a share or logging in to a server blocks for seconds: the test has threads of its own,
// whose conversations the end of the program cuts short.
QThreadPool &testPool()
{
    static QThreadPool *const pool =
        makeProcessPool({.name = QStringLiteral("editor.transfertest"), .maxThreads = 2, .endWork = [] {
                             FTPAbort::process().abort();
                         }});
    return *pool;
}

} // namespace

void RouterEditorModel::setDestination(const QString &text)
{
    change([&](RouterConnection &draft) { draft.transferServerURL = text; });
}

void RouterEditorModel::chooseDestinationFolder(const QString &path)
{
    edit([&] {
        draft_.transferServerURL = path;
        view_.transferTestResult.reset();
    });
}

void RouterEditorModel::liftDestinationPassword()
{
    const ServerPassword::Lifted lifted = ServerPassword::lift(draft_.transferServerURL);
    // An address that cannot be read stays as typed, for the operator to mend: saving refuses it.
    if (!lifted.password || !lifted.readable())
        return;
    edit([&] {
        draft_.transferServerURL = lifted.text;
        if (view_.transferPassword.isEmpty())
            view_.transferPassword = *lifted.password;
    });
}

void RouterEditorModel::testTransferConnection()
{
    liftDestinationPassword();
    const auto address = TransferTarget::parse(draft_.transferServerURL);
    if (!address || view_.transferTesting)
        return;
    edit([this] {
        view_.transferTesting = true;
        view_.transferTestResult.reset();
    });
    const QString user = draft_.transferUsername;
    const QString password = view_.transferPassword;
    // Mounting or logging in blocks for seconds; the form stays live, and a form closed
    // meanwhile drops the outcome. A server that trickles its answers is given up on as the
    // offload's own check gives it up.
    const auto work = [address = *address, user, password] {
        const TransferTarget::Resolution resolution = TransferTarget::resolve(
            address, user, password, {Clock::monotonicMs() + TransferTarget::serverTalkMs, nullptr});
        if (!resolution.ready())
            return TestOutcome{false, resolution.unavailable};
        return TestOutcome{true, OffloadRules::connectedLine(resolution.destination->displayPath())};
    };
    runThenApply(testPool(), this, work, [this](const TestOutcome &outcome) {
        edit([&] {
            view_.transferTestOK = outcome.ok;
            view_.transferTestResult = outcome.message;
            view_.transferTesting = false;
        });
    });
}

void RouterEditorModel::followGroup(const std::optional<QUuid> &group)
{
    change([&](RouterConnection &draft) { draft.transferGroupID = group; });
}

void RouterEditorModel::editSources(const std::function<void(QList<TransferSource> &)> &change)
{
    edit([&] { change(draft_.transferSources); });
}
