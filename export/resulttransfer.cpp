#include "resulttransfer.h"

#include "customxlswrite.h"
#include "toracledataset.h"
#include "xlserror.h"

#include <QFile>
#include <cstring>
#include <stdexcept>

namespace {

// A grid's data set reads a handful of rows per round trip; a transfer reads all of them, and
// each round trip leaves the server idle for a moment.
constexpr int transferReadBuffer = 5000;
// Text is written in pieces of about this many bytes.
constexpr qsizetype textChunk = 128 * 1024;
// Row and column numbers are words in the file, and a worksheet has 256 columns.
constexpr int lastSheetRow = 65535;
constexpr int lastSheetColumn = 255;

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

// Collects the file's text and writes it a piece at a time. Values are copied straight into
// the buffer: a transfer writes millions of them.
class TextFileWriter
{
public:
    explicit TextFileWriter(const QString &fileName) : m_file(fileName)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                         .arg(fileName, m_file.errorString())
                                         .toStdString());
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
    // The text from here on is dropped when the row fails.
    void rowStart() { m_rowStart = m_used; }
    void rowEnd()
    {
        append("\r\n");
        if (m_used >= textChunk)
            flush();
    }
    void dropRow() { m_used = m_rowStart; }
    void flush()
    {
        if (m_file.write(m_text.constData(), m_used) != m_used)
            throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2")
                                         .arg(m_file.fileName(), m_file.errorString())
                                         .toStdString());
        m_used = 0;
    }
    void close()
    {
        flush();
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2")
                                         .arg(m_file.fileName(), m_file.errorString())
                                         .toStdString());
    }

private:
    QFile m_file;
    QByteArray m_text; // its size is the room; the first m_used bytes are text
    qsizetype m_used = 0;
    qsizetype m_rowStart = 0;
};

// A value in quotes, a quote in it doubled, after a comma unless it is the first of its line.
// UTF-8 as the data set holds it: a quote byte is never part of another character.
void appendQuoted(TextFileWriter &file, QByteArrayView value, bool first)
{
    char *out = file.room(2 * value.size() + 3);
    if (!first)
        *out++ = ',';
    *out++ = '\'';
    if (!value.isEmpty()) {
        const char *p = value.data();
        const char *end = p + value.size();
        while (const char *quote = static_cast<const char *>(std::memchr(p, '\'', end - p))) {
            std::memcpy(out, p, quote + 1 - p);
            out += quote + 1 - p;
            *out++ = '\'';
            p = quote + 1;
        }
        std::memcpy(out, p, end - p);
        out += end - p;
    }
    *out++ = '\'';
    file.advance(out);
}

} // namespace

void TransferToTextFile(TOracleDataSet *dataSet, const QString &fileName)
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
        try {
            while (!dataSet->eof()) {
                file.rowStart();
                for (int i = 0; i < fields; ++i)
                    appendQuoted(file, dataSet->fieldAsUtf8(i), i == 0);
                file.rowEnd();
                dataSet->next();
            }
        } catch (...) {
            // The lines written so far stay in the file; a half row does not.
            file.dropRow();
            try {
                file.flush();
            } catch (...) {
            }
            throw;
        }
        file.close();
    });
}

void TransferToWorkbook(TOracleDataSet *dataSet, TCustomXLSWrite &writer, const QString &fileName)
{
    auto checkCell = [](int row, int column) {
        if (row > lastSheetRow || column > lastSheetColumn)
            throw EXLSError(QStringLiteral("Cell R%1,C%2: a worksheet ends at row %3 and column %4")
                                .arg(row)
                                .arg(column)
                                .arg(lastSheetRow)
                                .arg(lastSheetColumn));
    };
    walkFromFirstRow(dataSet, [&] {
        const int fields = dataSet->fieldCount();
        checkCell(1, fields);
        writer.setFileName(fileName);
        writer.OpenFile();
        try {
            for (int i = 0; i < fields; ++i)
                writer.WriteTextCell(i + 1, 1, dataSet->fieldName(i), 2);
            for (int row = 2; !dataSet->eof(); ++row) {
                checkCell(row, 1);
                for (int i = 0; i < fields; ++i)
                    writer.WriteTextCell(i + 1, row, dataSet->fieldAsString(i), 2);
                dataSet->next();
            }
            writer.CloseFile();
        } catch (...) {
            // A failure of the data set leaves the writer's file open; the writer's own
            // failures have removed it already.
            writer.AbandonFile();
            throw;
        }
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

QString lostCharactersText(int cells)
{
    return QStringLiteral("File transfered, but %1 %2 characters that the workbook cannot hold; "
                          "each such character was written as \"?\".")
        .arg(cells)
        .arg(cells == 1 ? QStringLiteral("cell lost") : QStringLiteral("cells lost"));
}
