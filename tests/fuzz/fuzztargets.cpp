/*
 * Fuzz targets: each takes raw bytes, drives one part of the program with them and returns empty
 * text when every checked rule holds, or a description of the first rule broken. Structured inputs
 * go through Reader, a cursor that yields bytes, little-endian words and slices and reads zeros
 * once the input is used up; two-part inputs are split at the first NUL byte. Results are checked
 * against an independent recomputation, such as a linear search for the find scan or a record
 * parse of the written workbook. fuzzTargets names each target.
 */
#include "fuzztargets.h"

#include "customxlswrite.h"
#include "eoracleerror.h"
#include "exportfilename.h"
#include "findscan.h"
#include "pgtranslator.h"
#include "scriptfile.h"
#include "scriptsplit.h"
#include "sqltext.h"
#include "sqltokenizer.h"
#include "xlserror.h"
#include "xlstestutil.h"
#include "xlswrite.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace {

QString fail(const char *rule)
{
    return QString::fromLatin1(rule);
}

// Reads the input as a stream of small numbers and texts.
class Reader
{
public:
    explicit Reader(QByteArrayView data) : m_data(data) {}
    bool atEnd() const { return m_pos >= m_data.size(); }
    int byte()
    {
        // Past the end every byte reads as 0, so any input, even an empty one, yields a value for
        // every field.
        return atEnd() ? 0 : uchar(m_data[m_pos++]);
    }
    int word()
    {
        // The low byte goes into its own variable because two calls in one expression are
        // unsequenced; bytes 0x34 0x12 give 0x1234.
        const int low = byte();
        return low | (byte() << 8);
    }
    QByteArrayView bytes(qsizetype n)
    {
        // A length larger than what is left takes only the rest, never reading past the input.
        n = qMin(n, m_data.size() - m_pos);
        const QByteArrayView out = m_data.sliced(m_pos, n);
        m_pos += n;
        return out;
    }
    QByteArrayView rest() { return bytes(m_data.size() - m_pos); }

private:
    QByteArrayView m_data;
    qsizetype m_pos = 0;
};

// UTF-16 units from pairs of bytes, so that lone and paired surrogates come up too.
QString utf16Of(QByteArrayView bytes)
{
    QString out;
    // Little-endian pairs: bytes 0x41 0x00 give 'A'; an odd trailing byte is dropped.
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        out += QChar(char16_t(uchar(bytes[i]) | (uchar(bytes[i + 1]) << 8)));
    return out;
}

// The text split in two at the first NUL byte.
std::pair<QByteArrayView, QByteArrayView> splitAtNul(QByteArrayView data)
{
    const qsizetype nul = data.indexOf('\0');
    // Without a NUL the whole input is the first part and the second is empty; the NUL belongs to
    // neither.
    if (nul < 0)
        return {data, {}};
    return {data.first(nul), data.sliced(nul + 1)};
}

QString checkTokens(const QString &sql, const QList<SqlToken> &tokens)
{
    // Tokens must tile the text: each starts where the last ended and is non-empty, and the last
    // ends at the text's end, so whitespace and comments must be tokens too.
    int at = 0;
    for (const SqlToken &t : tokens) {
        if (t.start != at || t.length <= 0)
            return QStringLiteral("tokenizer: token at %1 of length %2, expected one at %3")
                .arg(t.start)
                .arg(t.length)
                .arg(at);
        at += t.length;
    }
    if (at != sql.size())
        return QStringLiteral("tokenizer: the tokens end at %1 of %2").arg(at).arg(sql.size());
    return {};
}

// The one token of text, or a description of why there is not exactly one.
QString singleToken(const QString &text, SqlToken::Kind kind, const char *what)
{
    const QList<SqlToken> tokens = tokenizeSql(text);
    // Fails when the text splits into more or fewer tokens, or into one of another kind; the kind
    // is shown as its number.
    if (tokens.size() != 1 || tokens[0].kind != kind)
        return QStringLiteral("%1 %2 is %3 tokens, not one of kind %4")
            .arg(QLatin1String(what), text)
            .arg(tokens.size())
            .arg(int(kind));
    return {};
}

} // namespace

QString fuzzSqlTranslator(QByteArrayView data)
{
    // Bytes that are not UTF-8 become replacement characters, so the tokenizer sees any text.
    const QString sql = QString::fromUtf8(data);
    const QList<SqlToken> tokens = tokenizeSql(sql);
    if (QString f = checkTokens(sql, tokens); !f.isEmpty())
        return f;
    // The result is not checked; the call only has to return.
    leadingWords(sql, tokens, 3);
    PgTranslationContext ctx;
    ctx.pgUser = QStringLiteral("scott");
    ctx.encryptPassword = [](const QString &password) {
        return QStringLiteral("SCRAM-SHA-256$4096:%1").arg(qHash(password));
    };
    try {
        const QList<PgTranslated> out = translateOracleStatement(sql, ctx);
        if (out.isEmpty())
            return fail("translator: no statement out");
        // Total size of all output statements; a 100-character statement may become at most 16 ×
        // 100 + 4096 = 5696 characters.
        qsizetype size = 0;
        for (const PgTranslated &t : out)
            size += t.sql.size();
        // Each rewrite adds a bounded text around parts of the statement: the output grows
        // with the statement, never with the nesting of its parts.
        if (size > 16 * sql.size() + 4096)
            return QStringLiteral("translator: %1 characters became %2")
                .arg(sql.size())
                .arg(size);
    } catch (const EOracleError &) {
        // A statement refused before it is sent.
    } catch (const std::exception &e) {
        // Any other exception is a failure; only EOracleError counts as a refusal.
        return QStringLiteral("translator raised %1").arg(QString::fromUtf8(e.what()));
    }
    return {};
}

QString fuzzScriptSplitter(QByteArrayView data)
{
    // The UTF-8 check: everything before the first bad byte is whole UTF-8 and comes back
    // byte for byte, and the bad byte starts no character.
    const ScriptFile::Utf8Fault fault = ScriptFile::firstInvalidUtf8(data);
    const QByteArrayView good = fault.offset < 0 ? data : data.first(fault.offset);
    // ConvertInitialBom keeps a leading byte order mark as U+FEFF, so it encodes back to the same
    // bytes instead of being dropped.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    if (QString(decoder(good)).toUtf8() != good)
        return fail("UTF-8: the part before the first bad byte does not decode and encode back");
    if (fault.offset >= 0) {
        const QString after = QString::fromUtf8(data.sliced(fault.offset));
        if (after.isEmpty() || after.front() != QChar::ReplacementCharacter)
            return fail("UTF-8: the byte reported as bad starts a character");
        const qsizetype lineStart = good.lastIndexOf('\n') + 1;
        if (fault.line != good.count('\n') + 1 || fault.column != fault.offset - lineStart + 1)
            return fail("UTF-8: the line or column of the bad byte is wrong");
    }

    QStringList script;
    try {
        // Decoding without a named codec must accept exactly the inputs found to be valid UTF-8.
        script = ScriptFile::decode(data, QStringLiteral("fuzz.sql"));
        if (fault.offset >= 0)
            return fail("decode: a script that is not UTF-8 was accepted");
    } catch (const ScriptFile::EEncodingError &) {
        if (fault.offset < 0)
            return fail("decode: a UTF-8 script was refused");
        // ISO-8859-1 maps every byte to a character, so the splitter still gets a script.
        script = ScriptFile::decode(data, QStringLiteral("fuzz.sql"), QStringLiteral("ISO-8859-1"));
    }
    for (const QString &line : script) {
        if (line.contains(u'\n'))
            return fail("decode: a line holds a line break");
    }

    const QList<QStringList> statements = SplitStatements(script);
    const int count = CountStatements(script);
    int separators = 0, lastSeparator = -1;
    for (int i = 0; i < script.size(); ++i) {
        if (script[i].startsWith(u'/')) {
            ++separators;
            lastSeparator = i;
        }
    }
    // A separator is a line starting with '/'; a script with none still counts as one statement.
    if (count != qMax(1, separators) || statements.size() != count)
        return fail("splitter: the statements do not follow the separator lines");
    qsizetype lines = 0;
    for (int k = 1; k <= count; ++k) {
        if (ExtractStatement(script, k) != statements[k - 1])
            return fail("splitter: ExtractStatement and SplitStatements differ");
        lines += statements[k - 1].size();
        if (FindCreatedObjectName(statements[k - 1]).size() > 255)
            return fail("splitter: an object name longer than 255 characters");
    }
    // Lines after the last separator belong to no statement, and with no separator the one
    // statement must hold every line; for a, /, b that is one line in the statement, one separator
    // and one left, 1 + 1 + 1 = 3.
    const qsizetype left = separators == 0 ? 0 : script.size() - 1 - lastSeparator;
    if (lines + separators + left != script.size())
        return fail("splitter: lines were lost or counted twice");
    const auto [first, last] = UnrunLines(script);
    // first == 0 means nothing is reported; otherwise first and last are 1-based lines after the
    // last separator, in order, within the script, and both non-blank.
    if (first != 0 && (separators == 0 || first <= lastSeparator + 1 || last < first ||
                       last > script.size() || script[first - 1].trimmed().isEmpty() ||
                       script[last - 1].trimmed().isEmpty()))
        return fail("splitter: the lines reported as not run are not the text after the last "
                    "separator");
    return {};
}

QString fuzzFindScan(QByteArrayView data)
{
    Reader in(data);
    // Bit 0 picks the direction, bit 1 case, bit 2 whole words; the bits above choose where the
    // selection starts.
    const int flags = in.byte();
    TFindOptions o;
    o.down = flags & 1;
    o.matchCase = flags & 2;
    o.wholeWord = flags & 4;
    const auto [bufferBytes, textBytes] = splitAtNul(in.rest());
    const QString buffer = utf16Of(bufferBytes), text = utf16Of(textBytes);
    // Both are reduced so the selection lies inside the buffer: flags 0x28 gives 5, and a 3-unit
    // buffer makes it 5 % 4 = 1; the length then reaches at most to the buffer's end.
    const qsizetype selStart = (flags >> 3) % (buffer.size() + 1);
    const qsizetype selLength = data.size() % (buffer.size() - selStart + 1);
    const qsizetype n = text.size();
    const qsizetype r = ScanBuffer(buffer, selStart, selLength, text, o);
    const auto matchesAt = [&](qsizetype p) {
        const QStringView found = QStringView(buffer).mid(p, n);
        return o.matchCase ? found == text : searchUpper(found) == searchUpper(text);
    };
    if (r == -1) {
        // A missed match is only looked for without whole words and with a non-empty text.
        if (!o.wholeWord && n > 0) {
            // Nowhere in the range searched.
            const qsizetype from = o.down ? selStart + selLength : 0;
            const qsizetype to = o.down ? buffer.size() - n : selStart - n;
            for (qsizetype p = from; p <= to; ++p)
                if (matchesAt(p))
                    return QStringLiteral("scan: no match reported, but one is at %1").arg(p);
        }
        return {};
    }
    if (r < 0 || n == 0 || r + n > buffer.size())
        return QStringLiteral("scan: a match at %1 outside the buffer").arg(r);
    if (!matchesAt(r))
        return QStringLiteral("scan: the text at %1 is not the text searched").arg(r);
    // Down, the match must start at or after the selection's end; up, it must end at or before the
    // selection's start.
    if (o.down ? r < selStart + selLength : r > selStart - n)
        return QStringLiteral("scan: a match at %1 on the wrong side of the selection").arg(r);
    // A whole-word match needs a non-word character or the buffer's edge on both sides.
    if (o.wholeWord && ((r > 0 && isWordCharacter(buffer[r - 1])) ||
                        (r + n < buffer.size() && isWordCharacter(buffer[r + n]))))
        return QStringLiteral("scan: the match at %1 is not a whole word").arg(r);
    if (!o.wholeWord) {
        // The nearest match in the direction of the search.
        const qsizetype from = o.down ? selStart + selLength : r + 1;
        const qsizetype to = o.down ? r - 1 : selStart - n;
        for (qsizetype p = from; p <= to; ++p)
            if (matchesAt(p))
                return QStringLiteral("scan: the match at %1 passes over one at %2").arg(r).arg(p);
    }
    return {};
}

QString fuzzWorkbookWriter(QByteArrayView data)
{
    // In memory where the system has it: every workbook is a whole file, synced when it is
    // put in place.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/torvane-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/torvane-fuzz-XXXXXX"));
    // The directory is static, made once and reused by every input, so the same file name is
    // written each time.
    const QString path = dir.filePath(QStringLiteral("fuzz.xls"));
    // The previous input's file is removed, so a file found after an error was left by this one.
    QFile::remove(path);
    Reader in(data);
    const TXLSVersion version = TXLSVersion(in.byte() % 3);
    QStringList sheets;
    // One to four sheets, named downward: byte 2 gives Sheet2, Sheet1, Sheet0.
    for (int s = in.byte() % 4; s >= 0; --s)
        sheets << QStringLiteral("Sheet%1").arg(s);
    TXLSWrite writer;
    writer.setXLSVersion(version);
    writer.setSheets(sheets);
    writer.setFileName(path);
    struct Cell
    {
        int row, column;
    };
    QList<Cell> cells;
    try {
        writer.OpenFile();
        while (!in.atEnd()) {
            const int op = in.byte();
            // An op byte that is a multiple of 16 moves to the next sheet; any other writes one
            // text cell.
            if (op % 16 == 0) {
                writer.NextSheet();
                continue;
            }
            const int column = in.byte();
            const int row = in.word();
            // format runs from -1 to 2; the text takes up to 255 bytes, cut short by the end of
            // the input.
            const int format = in.byte() % 4 - 1;
            const QString text = QString::fromUtf8(in.bytes(in.byte()));
            writer.WriteTextCell(column, row, text, format);
            // Only non-empty texts are counted, so the check below expects no label record for an
            // empty text.
            if (!text.isEmpty())
                cells.append({row, column});
        }
        writer.CloseFile();
    } catch (const EXLSError &e) {
        // A refused workbook is allowed, but only closed and with no file left at the path.
        if (writer.FileIsOpen())
            return QStringLiteral("writer: still open after \"%1\"").arg(e.message());
        if (QFile::exists(path))
            return QStringLiteral("writer: a file is left after \"%1\"").arg(e.message());
        return {};
    }
    const QByteArray stream = xlstest::readStream(
        path, version == xls97 ? QStringLiteral("Workbook") : QStringLiteral("Book"));
    const std::vector<xlstest::Record> records = xlstest::parseRecords(stream);
    // Each record is a 4-byte header plus its body; the last record's end must be the stream's
    // size.
    qint64 end = 0;
    for (const xlstest::Record &r : records)
        end = r.offset + 4 + r.body.size();
    if (records.empty() || end != stream.size() || records.back().type != 0x000A)
        return fail("writer: the stream does not end with a whole EOF record");
    const auto labels =
        xlstest::recordsOf(records, version == xls97 ? quint16(0x00FD) : quint16(0x0204));
    if (labels.size() != size_t(cells.size()))
        return QStringLiteral("writer: %1 text cells written, %2 in the file")
            .arg(cells.size())
            .arg(labels.size());
    // Labels are matched to cells in writing order; row and column are the first two 16-bit words
    // of each body.
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QByteArray &b = labels[size_t(i)].body;
        if (xlstest::word(b, 0) != quint16(cells[i].row) ||
            xlstest::word(b, 2) != quint16(cells[i].column))
            return QStringLiteral("writer: cell %1 is not where it was written").arg(i);
    }
    return {};
}

QString fuzzNames(QByteArrayView data)
{
    // The owner comes before the first NUL, the name after it.
    const auto [ownerBytes, nameBytes] = splitAtNul(data);
    const QString owner = QString::fromUtf8(ownerBytes), name = QString::fromUtf8(nameBytes);

    // An Oracle name reads back as one name token that stands for the same name.
    const QString id = oracleIdentifier(name);
    const bool quoted = oracleNameNeedsQuotes(name);
    if (QString f = singleToken(id, quoted ? SqlToken::QuotedIdentifier : SqlToken::Word,
                                "oracleIdentifier");
        !f.isEmpty())
        return f;
    // Inside the quotes the check reads a doubled quote as one, so for a name a"b it expects
    // "a""b".
    if (quoted ? id.mid(1, id.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\"")) !=
                     name
               : id != name)
        return QStringLiteral("oracleIdentifier: %1 does not stand for %2").arg(id, name);
    // Owner and name must come out as three tokens, the middle one an operator.
    const QList<SqlToken> qualified = tokenizeSql(oracleQualifiedName(owner, name));
    if (qualified.size() != 3 || qualified[1].kind != SqlToken::Operator)
        return QStringLiteral("oracleQualifiedName: %1 is not owner, dot, name")
            .arg(oracleQualifiedName(owner, name));

    // Texts in quotes are one string token.
    if (QString f = singleToken(u'\'' + sqlText(name) + u'\'', SqlToken::String, "sqlText");
        !f.isEmpty())
        return f;
    if (QString f = singleToken(pgQuoteLiteral(name), SqlToken::String, "pgQuoteLiteral");
        !f.isEmpty())
        return f;
    // pgQuoteIdent may leave a name bare, so the kind expected follows the first character.
    const QString pgId = pgQuoteIdent(name);
    if (QString f = singleToken(pgId, pgId.startsWith(u'"') ? SqlToken::QuotedIdentifier
                                                            : SqlToken::Word,
                                "pgQuoteIdent");
        !f.isEmpty())
        return f;
    // The result is not checked; the call only has to return on any text.
    hidePasswords(owner + u' ' + name);

    // A table's script lands directly in the folder, under a name no other table gets.
    const QString dir = QStringLiteral("/export");
    const QString file = exportTableFileName(dir, name);
    if (!file.startsWith(dir + u'/') || !file.endsWith(QStringLiteral(".txt")))
        return QStringLiteral("export file name %1 is not in the folder").arg(file);
    // base lies between the folder's slash and .txt: /export/T.txt, 13 characters, gives mid(8, 13
    // - 7 - 5 = 1), which is T.
    const QString base = file.mid(dir.size() + 1, file.size() - dir.size() - 5);
    // No separator and no '..' anywhere, so the name cannot step out of the folder.
    if (base.contains(u'/') || base.contains(u'\\') || base == QLatin1String(".") ||
        base == QLatin1String("..") || base.contains(QLatin1String("..")))
        return QStringLiteral("export file name %1 leaves the folder").arg(file);
    QString back;
    for (qsizetype i = 0; i < base.size(); ++i) {
        // A '%' with two more characters after it is read as a hex escape: %2F gives back '/'.
        if (base[i] == u'%' && i + 2 < base.size()) {
            back += QChar(base.mid(i + 1, 2).toUShort(nullptr, 16));
            i += 2;
        } else {
            if (base[i].unicode() < 0x20 || base[i].unicode() == 0x7f)
                return QStringLiteral("export file name %1 holds a control character").arg(file);
            back += base[i];
        }
    }
    // Decoding must give back the name, so two different names never share a file.
    if (back != name)
        return QStringLiteral("export file name %1 does not give back %2").arg(file, name);
    return {};
}

const QList<FuzzTarget> &fuzzTargets()
{
    // Built once, on the first call.
    static const QList<FuzzTarget> targets = {
        {"sql", fuzzSqlTranslator},    {"script", fuzzScriptSplitter},
        {"findscan", fuzzFindScan},    {"workbook", fuzzWorkbookWriter},
        {"names", fuzzNames},
    };
    return targets;
}
