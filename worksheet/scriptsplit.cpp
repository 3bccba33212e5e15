#include "scriptsplit.h"

namespace {
bool isSeparator(const QString &line)
{
    return line.startsWith(u'/');
}
} // namespace

int CountStatements(const QStringList &script)
{
    int n = 0;
    for (const QString &line : script)
        n += isSeparator(line) ? 1 : 0;
    return n == 0 ? 1 : n;
}

QList<QStringList> SplitStatements(const QStringList &script)
{
    QList<QStringList> out(CountStatements(script));
    int index = 0;
    for (const QString &line : script) {
        if (isSeparator(line)) {
            ++index;
            continue;
        }
        if (index < out.size())
            out[index] << line;
    }
    return out;
}

QStringList ExtractStatement(const QStringList &script, int k)
{
    int separatorsSeen = 0;
    QStringList out;
    for (const QString &line : script) {
        if (isSeparator(line)) {
            if (++separatorsSeen == k)
                break;
            continue;
        }
        if (separatorsSeen == k - 1)
            out << line;
    }
    return out;
}

QString FindCreatedObjectName(const QStringList &statement)
{
    static const char *const keywords[] = {"PROCEDURE",    "FUNCTION", "VIEW",   "TABLE",
                                           "PACKAGE BODY", "PACKAGE",  "TRIGGER"};
    for (const QString &line : statement) {
        const QString upper = line.toUpper();
        for (const char *kw : keywords) {
            const qsizetype p = upper.indexOf(QLatin1String(kw));
            if (p < 0)
                continue;
            // The name starts one character after the keyword.
            const qsizetype start = p + qstrlen(kw) + 1;
            if (start >= line.size())
                return QString();
            qsizetype end = start;
            while (end < line.size() && line[end] != u' ' && line[end] != u'(')
                ++end;
            return line.mid(start, end - start).left(255);
        }
    }
    return QString();
}

QPair<int, int> UnrunLines(const QStringList &script)
{
    qsizetype lastSeparator = -1;
    for (qsizetype i = script.size() - 1; i >= 0 && lastSeparator < 0; --i) {
        if (isSeparator(script[i]))
            lastSeparator = i;
    }
    if (lastSeparator < 0)
        return {0, 0};
    int first = 0, last = 0;
    for (qsizetype i = lastSeparator + 1; i < script.size(); ++i) {
        if (script[i].trimmed().isEmpty())
            continue;
        if (first == 0)
            first = int(i + 1);
        last = int(i + 1);
    }
    return {first, last};
}
