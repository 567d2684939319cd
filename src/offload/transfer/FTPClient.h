#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

class FTPAbort;

// A small blocking FTP client for worker threads: passive mode, image type, IPv4, one short
// conversation per client. Every socket operation is bounded by the client's time-out, and a
// peer cannot make it buffer more than a bounded reply or listing. A conversation may also end at
// a deadline of its own, however slowly the peer sends, or be aborted from another thread.
class FTPClient {
public:
    // Why an operation stopped. `refused`: the server answered, and the text is its reply (or a
    // sentence quoting it). `transport`: the connection failed or the request was never sent;
    // the text is a sentence for the operator.
    struct Failure {
        enum class Kind { refused, transport };
        Kind kind = Kind::transport;
        QString payload;

        static Failure refused(QString reply) { return {Kind::refused, std::move(reply)}; }
        static Failure transport(QString sentence) { return {Kind::transport, std::move(sentence)}; }
        const QString &text() const { return payload; }
        bool operator==(const Failure &) const = default;
    };
    template <typename T>
    using Result = std::expected<T, Failure>;

    // One line of a directory listing.
    struct Entry {
        QString name;
        qint64 size = 0;
        bool isDirectory = false;
        bool operator==(const Entry &) const = default;
    };

    // One passive transfer. Its user reads or writes `socket()` directly; `finish()` closes it
    // and reads the transfer's last reply. Dropping it closes the socket and leaves that reply
    // unread, for the QUIT that follows to eat. The client must outlive it.
    class DataConnection {
    public:
        DataConnection(int socket, FTPClient *owner);
        ~DataConnection();
        DataConnection(const DataConnection &) = delete;
        DataConnection &operator=(const DataConnection &) = delete;

        int socket() const { return socket_; }
        bool closed() const { return closed_; }
        void close();
        Result<void> finish();

    private:
        int socket_;
        FTPClient *owner_;
        bool closed_ = false;
    };

    // What ends a conversation early: a moment on the program's monotonic clock
    // (Clock::monotonicMs) after which every operation fails, and an abort.
    struct Bounds {
        std::optional<qint64> deadline;
        std::shared_ptr<FTPAbort> abort;
    };

    FTPClient() = default;
    ~FTPClient();
    FTPClient(const FTPClient &) = delete;
    FTPClient &operator=(const FTPClient &) = delete;

    // A connected TCP socket to the host (a dotted IPv4 address or a name resolved to IPv4).
    // The socket is watched by `abort`, when given, until it is closed.
    static Result<int> open(const QString &host, int port, double timeout, FTPAbort *abort = nullptr);
    // Opens the control connection and reads the greeting, which must be 220.
    static Result<std::unique_ptr<FTPClient>> connect(const QString &host, int port, double timeout = 12,
                                                      Bounds bounds = {});
    // Brings the deadline forward to `at`, never back.
    void limitTo(qint64 at);
    // The deadline has passed: a failure now is the deadline's.
    bool expired() const;

    Result<QString> readLine();
    // One reply, however many lines it takes: its lines joined with line breaks, cut after
    // `keptReply` characters with "…". Its code is always kept, since the cut is at the end.
    Result<QString> readReply();
    Result<void> login(const QString &user, const QString &password);
    Result<QString> command(const QString &line);
    Result<bool> drain(int fd, const std::function<bool(QByteArrayView)> &chunk);
    // Sends `line` (a LIST) for a passive transfer and hands `take` each line of it as it arrives,
    // without its line break, so a listing of any length is read through a bounded buffer. A line
    // ends at LF, CR LF or CR alone, as servers differ; empty lines are not handed on. `take`
    // returns false to stop reading. A line longer than `maxLine` bytes is handed as its first
    // maxLine + 1 bytes and ends the reading. The transfer's last reply is read in every case but a
    // failure, so the control connection stays in step.
    Result<void> eachLine(const QString &line, qsizetype maxLine,
                          const std::function<bool(QByteArrayView)> &take);
    // Sends LIST for `path` and hands `take` each entry of it as it arrives (the entries
    // parseListing finds), so that a listing of any length holds one line at a time. `take` returns
    // false to stop reading. A line past maxLine ends the reading with lineTooLong's sentence.
    Result<void> eachEntry(const QString &path, const std::function<bool(const Entry &)> &take);
    static QString lineTooLong(const QString &path);
    static std::optional<Entry> parseListLine(QStringView line);
    Result<std::optional<qint64>> size(const QString &path);
    Result<void> rename(const QString &from, const QString &to);
    Result<std::unique_ptr<DataConnection>> openRetrieve(const QString &path, qint64 offset);
    Result<int> openPassive();
    Result<std::unique_ptr<DataConnection>> openStore(const QString &path, bool append);
    // Sends QUIT when connected, ignoring its reply and any failure, and closes the connection.
    void quit();

    // The operator's sentence for a failed read or write on a named connection.
    static QString reason(int error, const QString &what, const QString &verb);
    // Where a received PASV reply tells the client to connect, parsed strictly.
    static Result<std::pair<QString, int>> parsePassive(const QString &reply);

    bool connected() const { return control_ >= 0; }
    double timeout() const { return timeout_; }

    // What a server's reply may take. A real server's reply line fits in a line, a refusal that
    // echoes a 4,096-byte path included, and its longest multi-line replies (a login banner, a
    // feature list) in a reply. A reply is read whole, so the conversation stays in
    // step, but only `keptReply` characters of its text are kept: enough for any sentence a
    // server words a refusal in, and all that reaches the deck's row and the log.
    static constexpr qsizetype maxLine = 8 * 1024;
    static constexpr qsizetype maxReply = 64 * 1024;
    static constexpr qsizetype keptReply = 300;
    static QString tooMuch();

private:
    Result<void> sendAll(const QByteArray &bytes);
    Result<int> openDataWith(const QString &line);
    // Fails once aborted or past the deadline; otherwise bounds the socket's next wait by the
    // time left.
    Result<void> arm(int fd) const;
    // The longest a wait bounded by `limit` seconds may take with the deadline as near as it is.
    double waitWithin(double limit) const;
    void closeSocket(int fd) const;

    int control_ = -1;
    QByteArray pending_;
    double timeout_ = 12;
    Bounds bounds_;
};
