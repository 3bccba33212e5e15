#include "resulttransfer.h"

#include "customxlswrite.h"
#include "eoracleerror.h"
#include "fieldvalue.h"
#include "safefile.h"
#include "toracledataset.h"
#include "tregistry.h"
#include "xlserror.h"

#include <cstring>
#include <stdexcept>

namespace {

// A grid's data set reads a handful of rows per round trip; a transfer reads all of them, and
// each round trip leaves the server idle for a moment.
constexpr int transferReadBuffer = 5000;
// Text is written in pieces of about this many bytes.
constexpr qsizetype textChunk = 128 * 1024;
// A worksheet has 256 columns, and the first stays empty.
constexpr int lastSheetColumn = 255;

// A value as the files carry it: the database's own text. The data set shows every LF as CR LF;
// undoing exactly that keeps a CR LF the database holds from becoming CR CR LF.
QString fileText(const QString &value)
{
    return textForServer(value);
}

// Walks the data set with its screen updates stopped and puts it back on its first row, also
// when body fails.
template <typename F> void walkFromFirstRow(TOracleDataSet *dataSet, F &&body)
{
    const int readBuffer = dataSet->readBuffer();
    dataSet->setReadBuffer(qMax(readBuffer, transferReadBuffer));
    dataSet->disableControls();
    try {
        dataSet->first();
        body();
        dataSet->first();
    } catch (...) {
        try {
            dataSet->first();
        } catch (...) {
            // The first failure is the one to report.
        }
        dataSet->setReadBuffer(readBuffer);
        dataSet->enableControls();
        throw;
    }
    dataSet->setReadBuffer(readBuffer);
    dataSet->enableControls();
}

// Collects the file's text and writes it a piece at a time to a temporary file that takes the
// target's place only when every row is in it. Values are copied straight into the buffer: a
// transfer writes millions of them.
class TextFileWriter
{
public:
    explicit TextFileWriter(const QString &fileName) : m_file(fileName)
    {
        m_file.open();
        m_text.resize(textChunk + 4096);
    }
    // Room for n more bytes; advance() takes the end of what was written there.
    char *room(qsizetype n)
    {
        if (m_used + n > m_text.size())
            m_text.resize(qMax(m_used + n, 2 * m_text.size()));
        return m_text.data() + m_used;
    }
    void advance(const char *end) { m_used = end - m_text.constData(); }
    void append(QByteArrayView bytes)
    {
        char *out = room(bytes.size());
        std::memcpy(out, bytes.data(), bytes.size());
        advance(out + bytes.size());
    }
    void rowEnd()
    {
        append("\r\n");
        if (m_used >= textChunk)
            flush();
    }
    void flush()
    {
        m_file.write(QByteArrayView(m_text.constData(), m_used));
        m_used = 0;
    }
    void commit()
    {
        flush();
        m_file.commit();
    }
    QString path() const { return m_file.path(); }

private:
    SafeFile m_file;
    QByteArray m_text; // its size is the room; the first m_used bytes are text
    qsizetype m_used = 0;
};

// The error of a result that stopped coming half-way (a lost connection, a killed session): the
// server's reason, the rows that were read, and the file that was therefore not written.
[[noreturn]] void raiseReadFailure(const EOracleError &e, qint64 rows, const QString &fileName)
{
    throw EOracleError(QStringLiteral("%1\nThe transfer stopped after %2 rows, and %3 was not "
                                      "written: the result could not be read to its end.")
                           .arg(e.message())
                           .arg(rows)
                           .arg(fileName),
                       e.sqlState());
}

// A value in quotes, a quote in it doubled, after a comma unless it is the first of its line; its
// text as the database holds it (see fileText). UTF-8 as the data set holds it: neither a quote
// nor a CR byte is ever part of another character.
void appendQuoted(TextFileWriter &file, QByteArrayView value, bool first)
{
    char *out = file.room(2 * value.size() + 3);
    if (!first)
        *out++ = ',';
    *out++ = '\'';
    const char *p = value.data();
    const char *end = p + value.size();
    while (p < end) {
        const char *special = p;
        while (special < end && *special != '\'' && *special != '\r')
            ++special;
        std::memcpy(out, p, special - p);
        out += special - p;
        if (special == end)
            break;
        if (*special == '\'') {
            *out++ = '\'';
            *out++ = '\'';
        } else if (special + 1 < end && special[1] == '\n') {
            *out++ = '\n';
            ++special;
        } else {
            *out++ = '\r';
        }
        p = special + 1;
    }
    *out++ = '\'';
    file.advance(out);
}

} // namespace

void TransferToTextFile(TOracleDataSet *dataSet, const QString &fileName,
                        const TTransferProgress &progress)
{
    TextFileWriter file(fileName);
    walkFromFirstRow(dataSet, [&] {
        const int fields = dataSet->fieldCount();
        QByteArray header;
        for (int i = 0; i < fields; ++i) {
            if (i > 0)
                header += ',';
            header += dataSet->fieldName(i).toUtf8();
        }
        file.append(header);
        file.rowEnd();
        for (qint64 rows = 1; !dataSet->eof(); nextTransferRow(dataSet, rows++, fileName)) {
            for (int i = 0; i < fields; ++i)
                appendQuoted(file, dataSet->fieldAsUtf8(i), i == 0);
            file.rowEnd();
            // Cancelled, the temporary file goes and the target stays as it was.
            if (progress && !progress(rows))
                throw std::runtime_error(transferCancelledText().toStdString());
        }
        file.commit();
    });
}

void nextTransferRow(TOracleDataSet *dataSet, qint64 rowsDone, const QString &fileName)
{
    try {
        dataSet->next();
    } catch (const EOracleError &e) {
        raiseReadFailure(e, rowsDone, fileName);
    }
}

int transferRowsPerSheet(TXLSVersion version)
{
    // The first row stays empty and the second holds the field names.
    return (version == xls97 ? 65536 : 16384) - 2;
}

void TransferToWorkbook(TOracleDataSet *dataSet, TCustomXLSWrite &writer, const QString &fileName,
                        const TTransferProgress &progress)
{
    walkFromFirstRow(dataSet, [&] {
        const int fields = dataSet->fieldCount();
        if (fields > lastSheetColumn)
            throw EXLSError(QStringLiteral("Cell R1,C%1: a worksheet ends at column %2")
                                .arg(fields)
                                .arg(lastSheetColumn));
        // The number of sheets is in the workbook's globals, written before the first cell: the
        // rows are counted first. The data set keeps the rows it walks in any case.
        try {
            dataSet->fetchAll();
        } catch (const EOracleError &e) {
            raiseReadFailure(e, dataSet->recordCount(), fileName);
        }
        const int perSheet = transferRowsPerSheet(writer.XLSVersion());
        const int rows = dataSet->recordCount();
        const int sheets = rows == 0 ? 1 : (rows + perSheet - 1) / perSheet;
        if (writer.XLSVersion() == xls40 && sheets > 1)
            throw EXLSError(
                QStringLiteral("A BIFF4 worksheet holds %1 rows and a header; the result "
                               "has %2 rows. Choose BIFF5 or BIFF8, which continue on "
                               "further sheets.")
                    .arg(perSheet)
                    .arg(rows));
        const QStringList callersSheets = writer.Sheets();
        QStringList names;
        for (int s = 1; s <= sheets; ++s)
            names << QStringLiteral("Sheet%1").arg(s);
        if (writer.XLSVersion() != xls40)
            writer.setSheets(names);
        writer.setFileName(fileName);
        try {
            writer.OpenFile();
            auto header = [&] {
                for (int i = 0; i < fields; ++i)
                    writer.WriteTextCell(i + 1, 1, dataSet->fieldName(i), 2);
            };
            header();
            for (int row = 2, written = 0; !dataSet->eof(); ++row, ++written) {
                if (written == perSheet) {
                    // The next sheet starts as the first did, so that each reads on its own.
                    writer.NextSheet();
                    header();
                    row = 2;
                    written = 0;
                }
                for (int i = 0; i < fields; ++i)
                    writer.WriteTextCell(i + 1, row, fileText(dataSet->fieldAsString(i)), 2);
                if (progress && !progress(written + 1 + qint64(writer.CurrSheetIndex()) * perSheet))
                    throw std::runtime_error(transferCancelledText().toStdString());
                dataSet->next();
            }
            writer.CloseFile();
        } catch (...) {
            // A failure of the data set leaves the writer's file open; the writer's own
            // failures have dropped it already. Either way the path keeps what it held.
            writer.AbandonFile();
            writer.setSheets(callersSheets);
            throw;
        }
        writer.setSheets(callersSheets);
    });
}

void setUpTransferWriter(TCustomXLSWrite &writer)
{
    writer.setXLSVersion(xls50);
    writer.setSheets({QStringLiteral("Sheet1")});
    writer.Formats().clear();
    writer.setOptions(soGridlines | soRowColHeadings);
    writer.setFont(TExcelFont());
    writer.setWriteGlobalData(false);
    writer.FuncArgSeparator = QStringLiteral(",");
    writer.RecalcFormulas = true;
    writer.StrTRUE = QStringLiteral("TRUE");
    writer.StrFALSE = QStringLiteral("FALSE");
}

namespace {

struct WorkbookVersion
{
    TXLSVersion version;
    const char *argument;
    const char *filter;
};

// BIFF5 first: the version the transfer writes unless the user chooses another.
const WorkbookVersion workbookVersions[] = {
    {xls50, "50", "Excel 5.0/95 Workbook, BIFF5 (*.xls)"},
    {xls97, "97", "Excel 97-2003 Workbook, BIFF8, Unicode text (*.xls)"},
    {xls40, "40", "Excel 4.0 Worksheet, BIFF4 (*.xls)"},
};

const QString registryKey = QStringLiteral("Software\\QUILLON\\Transfer");
const QString registryValue = QStringLiteral("XLSVersion");

} // namespace

QStringList workbookFilters()
{
    QStringList filters;
    for (const WorkbookVersion &v : workbookVersions)
        filters << QString::fromLatin1(v.filter);
    return filters;
}

QString workbookFilter(TXLSVersion version)
{
    for (const WorkbookVersion &v : workbookVersions)
        if (v.version == version)
            return QString::fromLatin1(v.filter);
    return QString();
}

std::optional<TXLSVersion> versionOfWorkbookFilter(const QString &filter)
{
    for (const WorkbookVersion &v : workbookVersions)
        if (filter == QLatin1String(v.filter))
            return v.version;
    return std::nullopt;
}

std::optional<TXLSVersion> versionOfArgument(const QString &argument)
{
    for (const WorkbookVersion &v : workbookVersions)
        if (argument.trimmed() == QLatin1String(v.argument))
            return v.version;
    return std::nullopt;
}

TXLSVersion savedWorkbookVersion()
{
    TRegistry registry;
    if (!registry.openKeyReadOnly(registryKey))
        return xls50;
    return versionOfArgument(registry.readString(registryValue)).value_or(xls50);
}

void saveWorkbookVersion(TXLSVersion version)
{
    TRegistry registry;
    if (!registry.openKey(registryKey))
        return;
    for (const WorkbookVersion &v : workbookVersions)
        if (v.version == version)
            registry.writeString(registryValue, QString::fromLatin1(v.argument));
}

void walkDataSetFromFirstRow(TOracleDataSet *dataSet, const std::function<void()> &body)
{
    walkFromFirstRow(dataSet, body);
}

QString transferCancelledText()
{
    return QStringLiteral("Transfer cancelled: the file was not written.");
}

QString lostCharactersText(int cells)
{
    return QStringLiteral("File transfered, but %1 %2 characters that the workbook cannot hold; "
                          "each such character was written as \"?\".")
        .arg(cells)
        .arg(cells == 1 ? QStringLiteral("cell lost") : QStringLiteral("cells lost"));
}
