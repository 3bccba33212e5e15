/*
 * Writes a data set as CSV text and keeps the user's CSV options in the registry.
 * TransferToCsvFile checks the delimiter before it opens anything. It then writes an optional byte
 * order mark, the field names and one record per row into CsvWriter. CsvWriter buffers the text
 * and hands it to SafeFile in pieces of about 256 KiB. Only the final commit() gives the file its
 * name, so a thrown read failure or cancel leaves the target untouched.
 */
#include "csvtransfer.h"

#include "safefile.h"
#include "toracledataset.h"
#include "tregistry.h"

#include <cstring>
#include <stdexcept>

namespace {

const QString kRegistryKey = QStringLiteral("Software\\QUILLON\\Transfer");

// The file's text, written a piece at a time through a file that takes its name only when
// whole.
class CsvWriter
{
public:
    CsvWriter(const QString &fileName, QChar delimiter)
        : m_file(fileName), m_delimiter(char(delimiter.unicode()))
    {
        m_file.open();
        m_text.reserve(256 * 1024);
    }
    void bytes(QByteArrayView b) { m_text.append(b.data(), b.size()); }
    // first suppresses the leading delimiter. A NULL value writes nothing after it, which makes an
    // empty field.
    void field(QByteArrayView value, bool isNull, bool first)
    {
        if (!first)
            m_text.append(m_delimiter);
        if (isNull)
            return;
        // Empty text is quoted, so the values "a", NULL and "" give a,,"".
        bool quote = value.isEmpty();
        for (char c : value) {
            if (c == m_delimiter || c == '"' || c == '\n' || c == '\r') {
                quote = true;
                break;
            }
        }
        if (!quote) {
            bytes(value);
            return;
        }
        m_text.append('"');
        for (qsizetype i = 0; i < value.size(); ++i) {
            const char c = value[i];
            // The grid's CR LF for a line break is the database's LF.
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n')
                continue;
            // Quotes are doubled: say"hi" becomes "say""hi""".
            if (c == '"')
                m_text.append('"');
            m_text.append(c);
        }
        m_text.append('"');
    }
    void endRecord()
    {
        m_text.append("\r\n", 2);
        // Flushing at record ends keeps the buffer near the size reserved in the constructor.
        if (m_text.size() >= 256 * 1024)
            flush();
    }
    void flush()
    {
        m_file.write(m_text);
        m_text.clear();
    }
    // When an exception skips this, the temporary file is never committed.
    void commit()
    {
        flush();
        m_file.commit();
    }

private:
    SafeFile m_file;
    char m_delimiter;
    QByteArray m_text;
};

} // namespace

TCsvOptions TCsvOptions::saved()
{
    TCsvOptions o;
    TRegistry reg;
    // If the key is missing, the comma and no byte order mark are used.
    if (!reg.openKeyReadOnly(kRegistryKey))
        return o;
    const QString d = reg.readString(QStringLiteral("CsvDelimiter"));
    // A stored delimiter is used only if it is exactly one character; it is checked again when a
    // transfer starts.
    if (d.size() == 1)
        o.delimiter = d.front();
    o.byteOrderMark = reg.readBool(QStringLiteral("CsvByteOrderMark"), false);
    return o;
}

void TCsvOptions::save() const
{
    TRegistry reg;
    if (!reg.openKey(kRegistryKey))
        return;
    reg.writeString(QStringLiteral("CsvDelimiter"), QString(delimiter));
    reg.writeBool(QStringLiteral("CsvByteOrderMark"), byteOrderMark);
}

void TransferToCsvFile(TOracleDataSet *dataSet, const QString &fileName,
                       const TCsvOptions &options, const TTransferProgress &progress)
{
    const QChar d = options.delimiter;
    // The writer compares bytes against this char, so a multi-byte delimiter could not be matched.
    if (d.unicode() == 0 || d.unicode() > 0x7f || d == u'"' || d == u'\r' || d == u'\n')
        throw std::runtime_error(
            QStringLiteral("The delimiter of a CSV file must be one ASCII character other than a "
                           "double quote or a line break.")
                .toStdString());
    CsvWriter out(fileName, d);
    if (options.byteOrderMark)
        out.bytes("\xEF\xBB\xBF");
    walkDataSetFromFirstRow(dataSet, [&] {
        const int fields = dataSet->fieldCount();
        for (int i = 0; i < fields; ++i)
            out.field(dataSet->fieldName(i).toUtf8(), false, i == 0);
        out.endRecord();
        qint64 rows = 0;
        while (!dataSet->eof()) {
            for (int i = 0; i < fields; ++i)
                out.field(dataSet->fieldAsUtf8(i), dataSet->fieldIsNull(i), i == 0);
            out.endRecord();
            ++rows;
            // progress receives the data rows written so far; false throws before commit().
            if (progress && !progress(rows))
                throw std::runtime_error(transferCancelledText().toStdString());
            // Advances the data set and turns a read failure into an error that names rows and
            // fileName.
            nextTransferRow(dataSet, rows, fileName);
        }
    });
    // By this point the walk has put the data set back on its first row.
    out.commit();
}
