#include "resulttransfer.h"

#include "customxlswrite.h"
#include "toracledataset.h"
#include "xlserror.h"

#include <QFile>
#include <stdexcept>

namespace {

// A grid's data set reads a handful of rows per round trip; a transfer reads all of them.
constexpr int transferReadBuffer = 1000;
// Text is encoded and written in pieces of about this many characters.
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

void appendQuoted(QString &out, const QString &value)
{
    out += u'\'';
    qsizetype from = 0;
    for (qsizetype i = value.indexOf(u'\''); i >= 0; i = value.indexOf(u'\'', i + 1)) {
        out += QStringView(value).sliced(from, i + 1 - from);
        out += u'\'';
        from = i + 1;
    }
    out += QStringView(value).sliced(from);
    out += u'\'';
}

class TextFileWriter
{
public:
    explicit TextFileWriter(const QString &fileName) : m_file(fileName)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw std::runtime_error(QStringLiteral("Cannot create file \"%1\". %2")
                                         .arg(fileName, m_file.errorString())
                                         .toStdString());
        m_text.reserve(textChunk + 4096);
    }
    QString &text() { return m_text; }
    // The text from here on is dropped when the row fails.
    void rowStart() { m_rowStart = m_text.size(); }
    void rowEnd()
    {
        m_text += QLatin1String("\r\n");
        if (m_text.size() >= textChunk)
            flush();
    }
    void dropRow() { m_text.truncate(m_rowStart); }
    void flush()
    {
        const QByteArray bytes = m_text.toUtf8();
        if (m_file.write(bytes) != bytes.size())
            throw std::runtime_error(QStringLiteral("Cannot write \"%1\": %2")
                                         .arg(m_file.fileName(), m_file.errorString())
                                         .toStdString());
        m_text.clear();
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
    QString m_text;
    qsizetype m_rowStart = 0;
};

} // namespace

void TransferToTextFile(TOracleDataSet *dataSet, const QString &fileName)
{
    TextFileWriter file(fileName);
    walkFromFirstRow(dataSet, [&] {
        const int fields = dataSet->fieldCount();
        QString &line = file.text();
        for (int i = 0; i < fields; ++i) {
            if (i > 0)
                line += u',';
            line += dataSet->fieldName(i);
        }
        file.rowEnd();
        try {
            while (!dataSet->eof()) {
                file.rowStart();
                for (int i = 0; i < fields; ++i) {
                    if (i > 0)
                        line += u',';
                    appendQuoted(line, dataSet->fieldAsString(i));
                }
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
