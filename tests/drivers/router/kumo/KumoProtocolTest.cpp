/*
 * Checks the stateless rules under the KUMO driver: how parameter names, paths and addresses are
 * built, how labels are encoded, and how an answer becomes a number, a label, a source or an
 * error. Requests go from zero-based ports to one-based text, and `sourceIndex` makes the way
 * back. No test needs a router, since answers are written out as JSON or HttpAnswer values.
 */
#include "drivers/router/kumo/KumoProtocol.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

TEST(KumoProtocol, ParameterNamesAndPathsCarryPortNumbers)
{
    // The zero-based index 2 appears as 3 in the name.
    EXPECT_EQ(KumoProtocol::labelParam(PortKind::source, 2), QStringLiteral("eParamID_XPT_Source3_Line_1"));
    EXPECT_EQ(KumoProtocol::labelParam(PortKind::destination, 0),
              QStringLiteral("eParamID_XPT_Destination1_Line_1"));
    EXPECT_EQ(KumoProtocol::statusParam(4), QStringLiteral("eParamID_XPT_Destination5_Status"));
    EXPECT_EQ(KumoProtocol::readPath(QStringLiteral("eParamID_NumberOfSources")),
              QStringLiteral("config?action=get&paramid=eParamID_NumberOfSources"));
    EXPECT_EQ(KumoProtocol::writePath(KumoProtocol::statusParam(0), QStringLiteral("3")),
              QStringLiteral("config?action=set&paramid=eParamID_XPT_Destination1_Status&value=3"));
}

TEST(KumoProtocol, AddressesUsePort80ForAStoredZeroAndRefuseBadHosts)
{
    const QString path = KumoProtocol::readPath(QStringLiteral("p"));
    // The default port is written out in the address rather than left implied.
    EXPECT_EQ(KumoProtocol::url(QStringLiteral("10.0.0.5"), 0, path)->toString(),
              QStringLiteral("http://10.0.0.5:80/config?action=get&paramid=p"));
    EXPECT_EQ(KumoProtocol::url(QStringLiteral("kumo.local"), 8080, path)->port(), 8080);
    // A host cannot reach into the path or the query.
    EXPECT_FALSE(KumoProtocol::url(QStringLiteral("evil/x?y"), 80, path));
    EXPECT_FALSE(KumoProtocol::url(QStringLiteral("a b"), 80, path));
    // 70000 does not fit a 16-bit port and is refused instead of being wrapped.
    EXPECT_FALSE(KumoProtocol::url(QStringLiteral("10.0.0.5"), 70000, path));
}

TEST(KumoProtocol, LabelsArePercentEncodedAsUtf8)
{
    // Characters that would change how the query is read, such as `&`, `=`, `+`, `#` and `%`, are
    // encoded, while the punctuation in the fourth row goes through as it is. An empty label is
    // valid and encodes to nothing, which is different from a refusal.
    const struct {
        QString label;
        QByteArray encoded;
    } cases[] = {
        {QStringLiteral("Cam 1"), "Cam%201"},
        {QStringLiteral("A&B"), "A%26B"},
        {QStringLiteral("a=b+c?d/e#f"), "a%3Db%2Bc%3Fd%2Fe%23f"},
        {QStringLiteral("!$'()*,;:@-._~"), "!$'()*,;:@-._~"},
        {QStringLiteral("Caméra 100%"), "Cam%C3%A9ra%20100%25"},
        {QString(), ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(KumoProtocol::encodeLabel(c.label), c.encoded) << c.label.toStdString();
    // A lone surrogate has no UTF-8 form: refused rather than sent as it is.
    EXPECT_FALSE(KumoProtocol::encodeLabel(QString(QChar(0xD800)) + QStringLiteral("x")));
}

TEST(KumoProtocol, IntegerReadsAcceptIntegersDecimalTextAndRoundedFractions)
{
    // Fractions round half away from zero: 16.5 gives 17 and -2.5 gives -3. Text must be a plain
    // decimal number with at most a sign, so the trailing space in "16 " already rules it out.
    // Values too large for 64 bits give no number rather than a clamped one, and booleans do not
    // count as 0 or 1.
    const struct {
        QJsonValue value;
        std::optional<qint64> number;
    } cases[] = {
        {16, 16},
        {QStringLiteral("16"), 16},
        {QStringLiteral("+7"), 7},
        {QStringLiteral("-3"), -3},
        {16.5, 17},
        {-2.5, -3},
        {QStringLiteral("16 "), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QStringLiteral("0x10"), std::nullopt},
        {QStringLiteral("99999999999999999999"), std::nullopt},
        {1.0e300, std::nullopt},
        {true, std::nullopt},
        {QJsonValue(QJsonValue::Undefined), std::nullopt},
        {QJsonArray{1}, std::nullopt},
    };
    // The pointer difference is the row's index, which identifies a failing row without printing a
    // QJsonValue.
    for (const auto &c : cases)
        EXPECT_EQ(KumoProtocol::integer(c.value), c.number) << "case " << (&c - cases);
}

TEST(KumoProtocol, LabelReadsTakeNonEmptyTextOrIntegers)
{
    EXPECT_EQ(KumoProtocol::label(QStringLiteral("Cam 1")), QStringLiteral("Cam 1"));
    EXPECT_EQ(KumoProtocol::label(7), QStringLiteral("7"));
    EXPECT_FALSE(KumoProtocol::label(QStringLiteral("")));
    // Stricter than `integer`, which would round 7.5 to 8.
    EXPECT_FALSE(KumoProtocol::label(7.5));
    EXPECT_FALSE(KumoProtocol::label(QJsonValue(QJsonValue::Null)));
    // Default names are one-based as well, so index 2 reads "In 3".
    EXPECT_EQ(KumoProtocol::defaultLabel(PortKind::source, 2), QStringLiteral("In 3"));
    EXPECT_EQ(KumoProtocol::defaultLabel(PortKind::destination, 0), QStringLiteral("Out 1"));
}

TEST(KumoProtocol, AnswersGiveTheValueMemberOrNone)
{
    EXPECT_EQ(KumoProtocol::value(R"({"value":"12"})").value(), QJsonValue(QStringLiteral("12")));
    // Valid JSON without the member, or without an object at all, counts as a successful read of
    // an undefined value; only text that cannot be parsed is an error.
    EXPECT_TRUE(KumoProtocol::value(R"({"other":1})").value().isUndefined());
    EXPECT_TRUE(KumoProtocol::value(R"([1,2])").value().isUndefined());
    const auto broken = KumoProtocol::value("<html>");
    ASSERT_FALSE(broken);
    EXPECT_TRUE(broken.error().text().startsWith(QStringLiteral("Protocol error: ")));
}

TEST(KumoProtocol, SourceNumbersBelowOneOrBeyondAnyPortMeanNoSource)
{
    EXPECT_EQ(KumoProtocol::sourceIndex(1), 0);
    // The limit itself is still a valid one-based number and maps to the last index, one below it.
    EXPECT_EQ(KumoProtocol::sourceIndex(KumoProtocol::portLimit), KumoProtocol::portLimit - 1);
    EXPECT_FALSE(KumoProtocol::sourceIndex(KumoProtocol::portLimit + 1)); // no KUMO has that port
    EXPECT_FALSE(KumoProtocol::sourceIndex(0));
    EXPECT_FALSE(KumoProtocol::sourceIndex(-4));
    // Built from a qint64 because the shifted value does not fit a 32-bit int.
    EXPECT_FALSE(KumoProtocol::sourceIndex(qint64{1} << 40));
}

TEST(KumoProtocol, FailuresNameTheStatusOrTheNetworkFault)
{
    const QString host = QStringLiteral("10.0.0.5");
    // Each helper sets only the fields its case needs and leaves the rest of the answer at its
    // defaults.
    const auto answered = [](int status) {
        HttpAnswer answer;
        answer.outcome = HttpAnswer::Outcome::answered;
        answer.status = status;
        return answer;
    };
    const auto failed = [](HttpAnswer::Outcome outcome, std::optional<NetworkError> error) {
        HttpAnswer answer;
        answer.outcome = outcome;
        answer.networkError = error;
        return answer;
    };
    // No error object for a 200, so an empty result means the answer can be read.
    EXPECT_FALSE(KumoProtocol::failure(answered(200), host, 80));
    EXPECT_EQ(KumoProtocol::failure(answered(404), host, 80)->text(),
              QStringLiteral("Connection error: HTTP 404"));
    // The stored port 0 is shown as 80, the port really dialled, and this sentence needs no
    // network error.
    EXPECT_EQ(KumoProtocol::failure(failed(HttpAnswer::Outcome::timedOut, std::nullopt), host, 0)->text(),
              QStringLiteral("10.0.0.5:80 did not answer."));
    // A refusal gets a sentence with host and port instead of the general "Connection error" form
    // used for a bad status.
    EXPECT_EQ(KumoProtocol::failure(failed(HttpAnswer::Outcome::refused, NetworkError::posix(ECONNREFUSED)),
                                    host, 80)
                  ->text(),
              QStringLiteral("10.0.0.5:80 refused the connection — nothing is listening on that port."));
}

} // namespace
