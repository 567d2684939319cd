#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// A forward reader over JSON text for store files too large for a document tree. It accepts
// exactly the text the Qt JSON parser accepts, leniencies included (".5", "1.", unknown escapes
// standing for their own character, raw control characters in strings, a leading byte-order
// mark, at most 1024 nested containers), so that every file the tree-based readers took still
// loads. The first syntax error stops it and is kept as a sentence with its offset.
class JsonCursor {
public:
    static constexpr int depthLimit = 1024;

    // A place to come back to: a value that parsed but did not have the expected shape is
    // passed over again with skipValue().
    struct Mark {
        const char *at = nullptr;
        int depth = 0;
    };

    // A number as the library reads it: a whole number that fits 64 bits exactly, any other
    // as the nearest double.
    struct Number {
        bool whole = false;
        qint64 integer = 0;
        double real = 0;

        double value() const { return whole ? double(integer) : real; }
        // The value as a 32-bit whole number, none for fractions and larger values.
        std::optional<int> int32() const;
    };

    // A string's content, kept as the bytes themselves while it holds only plain ASCII.
    struct Text {
        QByteArrayView ascii;
        QString decoded;
        bool plain = true;

        bool operator==(QLatin1StringView name) const;
        QString toString() const;
    };

    explicit JsonCursor(QByteArrayView text);

    bool failed() const { return !error_.isNull(); }
    const QString &error() const { return error_; }
    Mark mark() const { return {at_, depth_}; }
    void rewind(Mark mark);

    // The optional byte-order mark, then the opening brace of the top-level object.
    bool beginDocument();
    // Nothing but white space after the top-level object.
    bool endDocument();

    // After white space: the next byte, or 0 at the end of the text.
    char peek()
    {
        skipSpace();
        return at_ < end_ ? *at_ : '\0';
    }
    // After white space: consumes `token` when it comes next. Never an error by itself.
    bool take(char token)
    {
        if (peek() != token || at_ == end_)
            return false;
        ++at_;
        return true;
    }
    // The text not read yet, for a reader with a faster path for a form it knows; skip()
    // then moves past what that reader took.
    QByteArrayView rest() const { return QByteArrayView(at_, end_); }
    void skip(qsizetype count) { at_ += count; }

    // Opens an object or array when `open` comes next; fails when nesting goes too deep.
    bool enter(char open);
    void leave() { --depth_; }

    bool string(Text &text);
    // A member name and its colon.
    bool name(Text &text);
    bool number(Number &number);
    bool null();
    bool skipValue();

    // Records a syntax error; always false.
    bool fail(const char *problem);

private:
    void skipSpace()
    {
        while (at_ < end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }
    // Consumes exactly `bytes` at the present place, without white space before them.
    bool takeExact(QByteArrayView bytes);
    bool literal(QByteArrayView word);
    bool escape(QString &out);
    bool utf8(QString &out);
    bool skipContainer(char close);

    const char *begin_;
    const char *at_;
    const char *end_;
    int depth_ = 0;
    QString error_;
};
