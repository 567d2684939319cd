#pragma once

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>
#include <mutex>
#include <utility>

// Hides what must not leave the computer in every outgoing text: this installation's own
// values (device names and addresses become stable pseudonyms, the rest "[redacted]"), secrets
// of fixed forms, personal data, and network addresses, which are numbered so that a report
// stays readable. One redactor per report, shared by its providers; any thread may use it.
class Redactor {
public:
    struct Secrets {
        QStringList exact; // each becomes "[redacted]"
        QList<std::pair<QString, QString>> named; // value, pseudonym
        // The user names and passwords stored for the devices: each becomes "[redacted]"
        // however short or common it is.
        QStringList credentials;

        friend bool operator==(const Secrets &, const Secrets &) = default;
    };

    // A compiled pattern and its replacement, where "$1" and "$2" insert capture groups; or a
    // rule read by hand, where a pattern would cost the square of a long run without spaces.
    struct Rule {
        QRegularExpression pattern;
        QString replacement;
        bool literal = false; // the replacement holds no group references
        std::function<QString(const QString &text)> rewrite;
    };

    explicit Redactor(const Secrets &secrets = {});
    Redactor(const Redactor &) = delete;
    Redactor &operator=(const Redactor &) = delete;

    QString redact(const QString &text) const;

    // Service keys, tokens, passwords and URL credentials, in the order they are applied.
    static const QList<Rule> &secretRules();
    // The secret rules alone, as the report form applies them to what the operator typed.
    static QString applySecretRules(const QString &text);
    static QString apply(const Rule &rule, const QString &text);

    // The services this build talks to, as configured (each may be empty).
    struct Services {
        QString webDomain;
        QString reportEndpoint;
        QString productAnalyticsEndpoint;
        QString webAnalyticsEndpoint;
    };
    // Domains whose URLs stay whole, and the narrower list whose host names stay.
    struct AllowedDomains {
        QStringList urls;
        QStringList hosts;
    };
    static AllowedDomains allowedDomains(const Services &services);
    // The personal-data rules, in the order they are applied, for the given allowed domains.
    static QList<Rule> personalRules(const AllowedDomains &domains);

    // Whether inet_pton accepts the text for AF_INET or AF_INET6.
    static bool isAddress(const QString &text, int family);
    // "loopback", "link-local", "private", "carrier", "public" or "unknown".
    static QString addressKind(const QString &text);

private:
    // One of this installation's values: replaced where no letter or number stands directly
    // before or after it, in any letter case (a short stored credential: see shortCredential).
    struct OwnRule {
        QRegularExpression pattern; // the value, not followed by a letter or number
        QString folded; // the value case-folded, to skip texts that cannot hold it
        QString replacement;
    };

    void addOwnRule(QRegularExpression pattern, const QString &value, const QString &replacement);
    // Keeps `folded`, the case-folded text, in step with the result.
    static QString applyOwn(const OwnRule &rule, const QString &text, QString &folded);
    QString applyOwnRules(const QString &text) const;
    QString applyOwnRulesWhole(const QString &text) const;
    QString numberAddresses(QString text, const QRegularExpression &candidates, int family) const;
    QString labelFor(const QString &address) const;

    static const QList<Rule> &configuredPersonalRules();

    QList<OwnRule> rules_;
    bool ownValuesSingleLine_ = true;
    mutable std::mutex lock_;
    mutable QHash<QString, QString> addresses_; // guarded by lock_; only grows
};
