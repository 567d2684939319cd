#pragma once

#include <QObject>
#include <QString>

#include <optional>

class RouterController;

// An edit of a deck's record prefix not yet sent to the deck. Idle (no text) while nobody edits;
// a commit ends the edit and writes the trimmed text once, unless it is blank or the deck already
// reports it.
class RecordPrefixDraft : public QObject {
    Q_OBJECT
public:
    explicit RecordPrefixDraft(QObject *parent = nullptr);

    const std::optional<QString> &text() const { return text_; }
    void setText(const std::optional<QString> &text);
    void commit(RouterController &controller);

Q_SIGNALS:
    void changed();

private:
    std::optional<QString> text_;
};
