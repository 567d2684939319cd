#include "diagnostics/CrashSignalHook.h"

#include "core/Clock.h"
#include "core/StoreLocation.h"
#include "diagnostics/CrashFiles.h"
#include "diagnostics/CrashParsers.h"
#include "diagnostics/LoadedImages.h"
#include "reports/AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>
#include <QUuid>

#include <atomic>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <time.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

constexpr int fatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
constexpr int maxImages = 512;
constexpr int maxFrames = 64;

// Everything the handler needs is prepared here beforehand: it may not allocate or lock.
struct HandlerState {
    char path[4096] = {};
    char header[512] = {}; // "version …\nbuild …\n"
    std::size_t headerLength = 0;
    char images[96 * 1024] = {}; // one "image i buildid path" line per image
    std::size_t imagesLength = 0;
    quintptr starts[maxImages] = {};
    quintptr ends[maxImages] = {};
    quintptr bases[maxImages] = {};
    int imageCount = 0;
};

// Two tables: a refresh fills the one the handler is not reading, then makes it the current one.
HandlerState tables[2];
std::atomic<int> currentTable{-1};
std::atomic<int> entered{0};
alignas(16) char alternateStack[64 * 1024];

// Async-signal-safe formatting into a fixed buffer.
struct Line {
    char text[256];
    std::size_t length = 0;
    void put(const char *s)
    {
        while (*s && length < sizeof text)
            text[length++] = *s++;
    }
    void decimal(long long value)
    {
        char digits[24];
        int n = 0;
        unsigned long long v = value < 0 ? 0ULL - static_cast<unsigned long long>(value) : value;
        do {
            digits[n++] = char('0' + v % 10);
            v /= 10;
        } while (v && n < 24);
        if (value < 0)
            put("-");
        while (n && length < sizeof text)
            text[length++] = digits[--n];
    }
    void hex(unsigned long long v)
    {
        char digits[16];
        int n = 0;
        do {
            digits[n++] = "0123456789abcdef"[v & 15];
            v >>= 4;
        } while (v && n < 16);
        while (n && length < sizeof text)
            text[length++] = digits[--n];
    }
};

void writeAll(int fd, const char *data, std::size_t length)
{
    while (length > 0) {
        const ssize_t n = ::write(fd, data, length);
        if (n <= 0)
            return;
        data += n;
        length -= std::size_t(n);
    }
}

void writeLine(int fd, Line &line)
{
    line.put("\n");
    writeAll(fd, line.text, line.length);
}

quintptr faultingPC(void *context)
{
    const auto *uc = static_cast<const ucontext_t *>(context);
#if defined(__x86_64__)
    return quintptr(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return quintptr(uc->uc_mcontext.pc);
#else
    (void)uc;
    return 0;
#endif
}

void writeFrames(int fd, void *context, const HandlerState &state)
{
    void *frames[maxFrames + 8];
    const int count = ::backtrace(frames, maxFrames + 8);
    // The first frames are this handler and the kernel's return trampoline: start at the
    // interrupted instruction when it can be found, else just after them.
    const quintptr pc = context ? faultingPC(context) : 0;
    int first = count > 2 ? 2 : 0;
    for (int i = 0; i < count && pc; ++i) {
        if (quintptr(frames[i]) == pc) {
            first = i;
            break;
        }
    }
    for (int i = first; i < count && i - first < maxFrames; ++i) {
        const quintptr address = quintptr(frames[i]);
        Line line;
        line.put("frame ");
        int image = -1;
        for (int k = 0; k < state.imageCount; ++k) {
            if (address >= state.starts[k] && address < state.ends[k]) {
                image = k;
                break;
            }
        }
        if (image >= 0) {
            line.decimal(image);
            line.put(" ");
            line.hex(address - state.bases[image]);
        } else {
            line.put("- ");
            line.hex(address);
        }
        writeLine(fd, line);
    }
}

void onFatalSignal(int signal, siginfo_t *info, void *context)
{
    const int table = currentTable.load();
    if (entered.fetch_add(1) == 0 && table >= 0) {
        const HandlerState &state = tables[table];
        const int fd = ::open(state.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0) {
            timespec now{};
            ::clock_gettime(CLOCK_REALTIME, &now);
            Line line;
            line.put("vantrel-pending-signal 1\nsignal ");
            line.decimal(signal);
            line.put("\ncode ");
            line.decimal(info ? info->si_code : 0);
            line.put("\naddress ");
            // Only a fault the kernel raised has an address; a sent signal holds the sender there.
            line.hex(info && info->si_code > 0 ? reinterpret_cast<quintptr>(info->si_addr) : 0);
            line.put("\ntime ");
            line.decimal(now.tv_sec);
            line.put(" ");
            line.decimal(now.tv_nsec / 1'000'000);
            writeLine(fd, line);
            Line thread;
            thread.put("thread ");
            if (::syscall(SYS_gettid) == ::getpid()) {
                thread.put("main");
            } else {
                char name[17] = {};
                ::prctl(PR_GET_NAME, name, 0, 0, 0);
                thread.put(name);
            }
            writeLine(fd, thread);
            writeAll(fd, state.header, state.headerLength);
            writeAll(fd, state.images, state.imagesLength);
            writeFrames(fd, context, state);
            writeAll(fd, "end\n", 4);
            ::close(fd);
        }
    }
    // The default action ends the process as it would have without us, core dump included:
    // the signal is blocked while we run, so it lands as soon as the handler returns.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void buildTable(const QString &pendingFile)
{
    const int next = currentTable.load() == 0 ? 1 : 0;
    HandlerState &state = tables[next];
    const QByteArray path = QFile::encodeName(pendingFile);
    std::memset(state.path, 0, sizeof state.path);
    std::memcpy(state.path, path.constData(), std::min<std::size_t>(path.size(), sizeof state.path - 1));
    const QByteArray header = "version " + AppIdentity::version().toUtf8().left(100) + "\nbuild " +
        AppIdentity::build().toUtf8().left(100) + '\n';
    std::memcpy(state.header, header.constData(), std::size_t(header.size()));
    state.headerLength = std::size_t(header.size());
    QByteArray lines;
    const QList<LoadedImage> images = LoadedImages::current();
    int count = 0;
    for (const LoadedImage &image : images) {
        const QByteArray line = "image " + QByteArray::number(count) + ' ' +
            (image.buildID.isEmpty() ? QByteArray("-") : image.buildID.toLatin1()) + ' ' +
            QFile::encodeName(image.path) + '\n';
        if (count == maxImages || lines.size() + line.size() > qsizetype(sizeof state.images))
            break;
        lines += line;
        state.starts[count] = image.start;
        state.ends[count] = image.end;
        state.bases[count] = image.base;
        ++count;
    }
    std::memcpy(state.images, lines.constData(), std::size_t(lines.size()));
    state.imagesLength = std::size_t(lines.size());
    state.imageCount = count;
    currentTable.store(next);
}

struct PendingImage {
    QString buildID;
    QString path;
};

struct PendingSignal {
    int signal = 0;
    int code = 0;
    quint64 address = 0;
    QDateTime at;
    QString thread;
    QString version;
    QString build;
    QList<PendingImage> images;
    QList<std::pair<int, quint64>> frames; // image index (-1 unknown) and offset
};

std::optional<PendingSignal> parsePending(const QByteArray &bytes)
{
    PendingSignal pending;
    bool hasSignal = false;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QList<QByteArray> words = raw.split(' ');
        const QByteArray &key = words.first();
        bool ok = false;
        if (key == "signal" && words.size() == 2) {
            pending.signal = words[1].toInt(&ok);
            hasSignal = ok && pending.signal > 0;
        } else if (key == "code" && words.size() == 2) {
            pending.code = words[1].toInt();
        } else if (key == "address" && words.size() == 2) {
            pending.address = words[1].toULongLong(nullptr, 16);
        } else if (key == "time" && words.size() == 3) {
            const qint64 seconds = words[1].toLongLong(&ok);
            if (ok)
                pending.at =
                    QDateTime::fromMSecsSinceEpoch(seconds * 1000 + words[2].toInt(), QTimeZone::utc());
        } else if (key == "thread") {
            pending.thread = QString::fromUtf8(raw.mid(7));
        } else if (key == "version") {
            pending.version = QString::fromUtf8(raw.mid(8));
        } else if (key == "build") {
            pending.build = QString::fromUtf8(raw.mid(6));
        } else if (key == "image" && words.size() >= 4 && words[1].toInt() == pending.images.size()) {
            pending.images.append(
                {words[2] == "-" ? QString() : QString::fromLatin1(words[2]),
                 QFile::decodeName(raw.mid(words[0].size() + words[1].size() + words[2].size() + 3))});
        } else if (key == "frame" && words.size() == 3) {
            const int image = words[1] == "-" ? -1 : words[1].toInt(&ok);
            pending.frames.append({ok || image == -1 ? image : -1, words[2].toULongLong(nullptr, 16)});
        }
    }
    if (!hasSignal)
        return std::nullopt;
    return pending;
}

QString codeText(const PendingSignal &pending)
{
    return QStringLiteral("code ") + QString::number(pending.code) + QStringLiteral(" at 0x") +
        QString::number(pending.address, 16);
}

QJsonObject reportBody(const PendingSignal &pending, const QString &program)
{
    const QList<LoadedImage> loaded = LoadedImages::current();
    QJsonArray images;
    QList<std::optional<LoadedImage>> running;
    for (const PendingImage &image : pending.images) {
        images.append(QJsonObject{{QStringLiteral("name"), QFileInfo(image.path).fileName()},
                                  {QStringLiteral("uuid"), image.buildID}});
        // Only the very same build can name the functions behind an offset.
        std::optional<LoadedImage> same;
        for (const LoadedImage &now : loaded) {
            if (!image.buildID.isEmpty() && now.buildID == image.buildID)
                same = now;
        }
        running.append(same);
    }
    QJsonArray frames;
    for (qsizetype i = 0; i < pending.frames.size(); ++i) {
        const auto [index, offset] = pending.frames[i];
        QJsonObject frame{{QStringLiteral("imageOffset"), qint64(offset)}};
        if (index >= 0 && index < pending.images.size()) {
            frame.insert(QStringLiteral("imageIndex"), index);
            if (running[index]) {
                const QString symbol = LoadedImages::symbolAt(running[index]->base + offset, i > 0);
                const qsizetype plus = symbol.lastIndexOf(QStringLiteral(" + "));
                if (plus > 0) {
                    frame.insert(QStringLiteral("symbol"), symbol.left(plus));
                    frame.insert(QStringLiteral("symbolLocation"), symbol.mid(plus + 3).toLongLong());
                }
            }
        }
        frames.append(frame);
    }
    const QString name = CrashParsers::signalName(pending.signal);
    return {{QStringLiteral("procName"), program},
            {QStringLiteral("usedImages"), images},
            {QStringLiteral("threads"),
             QJsonArray{
                 QJsonObject{{QStringLiteral("name"), pending.thread}, {QStringLiteral("frames"), frames}}}},
            {QStringLiteral("faultingThread"), 0},
            {QStringLiteral("exception"),
             QJsonObject{{QStringLiteral("type"), name},
                         {QStringLiteral("signal"), name},
                         {QStringLiteral("codes"), codeText(pending)}}}};
}

} // namespace

QString CrashSignalHook::systemText()
{
    return QStringLiteral("Linux ") + AppIdentity::osVersion();
}

void CrashSignalHook::install(const QString &pendingFile)
{
    static std::atomic<bool> installed{false};
    // backtrace() loads its unwinder on first use; do that now, not inside a crash.
    void *warm[4];
    ::backtrace(warm, 4);
    buildTable(pendingFile);
    if (installed.exchange(true))
        return;
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    ::sigaltstack(&stack, nullptr);
    struct sigaction action { };
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (const int signal : fatalSignals)
        ::sigaction(signal, &action, nullptr);
}

std::optional<QString> CrashSignalHook::collectPending(const QString &pendingFile,
                                                       const QString &reportsFolder, const QString &bundleID)
{
    const std::optional<QByteArray> bytes = CrashFiles::read(pendingFile, 1'000'000);
    if (!bytes)
        return std::nullopt;
    QFile::remove(pendingFile);
    const std::optional<PendingSignal> pending = parsePending(*bytes);
    if (!pending)
        return std::nullopt;
    const QString program = pending->images.isEmpty()
        ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
        : QFileInfo(pending->images.first().path).fileName();
    const QDateTime at = pending->at.isValid() ? pending->at : Clock::now();
    const QJsonObject header{
        {QStringLiteral("bug_type"), QStringLiteral("309")},
        {QStringLiteral("bundleID"), bundleID},
        {QStringLiteral("timestamp"),
         QString(at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).left(22) +
                 QStringLiteral(" +0000"))},
        {QStringLiteral("app_version"), pending->version},
        {QStringLiteral("build_version"), pending->build},
        {QStringLiteral("os_version"), systemText()},
        {QStringLiteral("incident_id"), QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()},
        {QStringLiteral("name"), program},
    };
    const QByteArray report = QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n' +
        QJsonDocument(reportBody(*pending, program)).toJson(QJsonDocument::Compact);
    StoreLocation::ensureFolder(reportsFolder);
    const QString path = reportsFolder + u'/' + program + u'-' +
        at.toUTC().toString(QStringLiteral("yyyy-MM-dd-HHmmss")) + QStringLiteral(".ips");
    if (!CrashFiles::writePrivate(path, report))
        return std::nullopt;
    return path;
}
