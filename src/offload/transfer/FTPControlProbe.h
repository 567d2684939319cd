#pragma once

#include "offload/transfer/FTPClient.h"

#include <QStringList>

class FTPAbort;

// One short conversation with a deck's control port (9993): the greeting, then each question
// and its reply. It tells which unit the deck is and what its transport is doing.
struct FTPControlProbe {
    std::optional<QString> status; // the transport status word, such as "record"
    std::optional<QString> uniqueID; // the unique id as the deck reported it

    // Fails with the transport failure "socket", "address" or "connect"; a silent or closing
    // deck just leaves the answers out, and so does an abort, which ends the conversation at once.
    static FTPClient::Result<FTPControlProbe> run(const QString &host, int port, const QStringList &asks,
                                                  double timeout = 4, FTPAbort *abort = nullptr);
    // The deck's namespaced unit identity; none when the probe fails or the deck names none.
    static std::optional<QString> identity(const QString &host, int port, double timeout = 4,
                                           FTPAbort *abort = nullptr);

    static QStringList identityQuestions() { return {QStringLiteral("device info")}; }
    static QStringList readinessQuestions()
    {
        return {QStringLiteral("transport info"), QStringLiteral("device info")};
    }

    // The answers a whole transcript holds.
    static FTPControlProbe fromTranscript(const QString &transcript);
};
