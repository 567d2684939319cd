#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The client side of HTTP Digest access authentication: reads the WWW-Authenticate header of a
// 401, picks the first challenge this side can answer (MD5, MD5-SESS, SHA-256, SHA-256-SESS;
// qop auth, or no qop in the older form) and computes the Authorization value for a request.
// A cached challenge answers later requests with a rising nonce count.
struct DigestChallenge {
    QString realm;
    QString nonce; // never empty
    std::optional<QString> qop; // "auth" when offered
    std::optional<QString> opaque;
    QString algorithm = QStringLiteral("MD5"); // upper case
    int nonceCount = 0; // requests answered with this nonce so far
    QStringList qopOffered; // lower case, in header order

    bool operator==(const DigestChallenge &) const = default;

    // The header cut into single challenges, each with its parameters.
    static QStringList challenges(const QString &header);
    // The parameters of one Digest challenge (names lower case); none for another scheme.
    static std::optional<QMap<QString, QString>> parameters(const QString &challenge);
    // None for another scheme and for a Digest challenge without a nonce.
    static std::optional<DigestChallenge> parse(const QString &challenge);
    // The first challenge of the header that this side can answer, in the server's order.
    static std::optional<DigestChallenge> firstSupported(const QString &header);

    // None when the challenge can be answered, else a short reason such as "Digest SHA-512-256".
    std::optional<QString> unsupportedReason() const;
    // Why nothing in the header could be answered, for the operator.
    static QString unsupportedReason(const QString &header);

    // The whole Authorization value; advances the nonce count. A client nonce is drawn unless
    // one is given.
    QString authorization(const QString &user, const QString &password, const QString &method,
                          const QString &uri, std::optional<QString> cnonce = std::nullopt);

    static QString randomClientNonce();
    static QString md5(const QString &text);
    static QString sha256(const QString &text);
};
