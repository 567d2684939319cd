#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// The source files of every view and of the application shell (their .cpp files unless other
// name patterns are given), read for the rules that hold in all of them.
namespace ViewSources {

struct File {
    QString path; // relative to the source root
    QString text;

    // "path:line" of a position in the text.
    QString where(qsizetype at) const
    {
        return path + u':' + QString::number(text.left(at).count(u'\n') + 1);
    }
};

inline QList<File> views(const QStringList &patterns = {QStringLiteral("*.cpp")})
{
    QList<File> files;
    const QDir root(QStringLiteral(VANTREL_SOURCE_DIR));
    for (const QString &folder : {QStringLiteral("src/ui"), QStringLiteral("src/app")}) {
        QDirIterator it(root.filePath(folder), patterns, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly))
                files.append({root.relativeFilePath(file.fileName()), QString::fromUtf8(file.readAll())});
        }
    }
    return files;
}

// The text with every string literal's contents taken out, so that words inside quotes do not count.
inline QString withoutStringLiterals(const QString &code)
{
    QString out;
    bool inString = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (inString) {
            if (c == u'\\')
                ++i;
            else if (c == u'"')
                inString = false, out += c;
            continue;
        }
        if (c == u'"')
            inString = true;
        out += c;
    }
    return out;
}

// The top-level arguments of the call whose opening parenthesis ends just before `from`.
inline QStringList arguments(const QString &text, qsizetype from)
{
    QStringList found;
    QString current;
    int depth = 1;
    bool inString = false;
    for (qsizetype i = from; i < text.size() && depth > 0; ++i) {
        const QChar c = text.at(i);
        if (inString) {
            current += c;
            if (c == u'\\' && i + 1 < text.size())
                current += text.at(++i);
            else if (c == u'"')
                inString = false;
            continue;
        }
        if (c == u'"') {
            inString = true;
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0)
                break;
        } else if (c == u',' && depth == 1) {
            found << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        found << current.trimmed();
    return found;
}

} // namespace ViewSources
