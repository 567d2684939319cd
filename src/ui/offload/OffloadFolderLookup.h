#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class ClockTimer;

// The folder the destination details offer to open in the file manager: the landing folder or
// the share's mount point, once the file system says it is a folder (never a file, which the
// desktop would open with its application). Asking may hang for as long as a network share stops
// answering, so the question goes to the pool of the engine's other destination checks, never to
// the main thread, and at most one is out at a time: a hung share holds one thread, however often
// the engine reports. A question out for longer than the engine's file-system limit counts as no
// folder until its answer comes.
class OffloadFolderLookup : public QObject {
    Q_OBJECT
public:
    // Asks the file system: the folder's canonical path, or empty when it is no folder.
    using Look = std::function<QString(const QString &target)>;

    explicit OffloadFolderLookup(QObject *parent = nullptr, Look look = canonicalFolder);

    // The folder to open for `target`, as last answered; empty while unanswered, for another
    // target, or silent past the limit. Asks when this target has no fresh answer and nothing is out.
    QString folder(const QString &target);
    // The next call asks again, the answer standing until the new one comes: the details were
    // opened, and the share may have changed since.
    void refresh() { fresh_ = false; }
    bool asking() const { return out_.has_value(); }

    static QString canonicalFolder(const QString &target);

Q_SIGNALS:
    // An answer came, or the question outlived the limit: what `folder` says may have changed.
    void changed();

private:
    void ask(const QString &target);
    void take(const QString &target, const QString &answer);

    Look look_;
    ClockTimer *limit_;
    std::optional<QString> out_; // the target asked about, while its answer is awaited
    std::optional<QString> answeredFor_;
    QString answer_;
    bool fresh_ = false;
    bool silent_ = false;
};
