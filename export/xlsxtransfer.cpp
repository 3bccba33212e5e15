#include "xlsxtransfer.h"

#include "fieldvalue.h"
#include "safefile.h"
#include "toracledataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

// Excel keeps 15 significant digits; a longer number stays whole as text.
bool fitsACell(QByteArrayView digits)
{
    int significant = 0;
    bool leading = true;
    for (char c : digits) {
        if (c < '0' || c > '9')
            continue;
        if (leading && c == '0')
            continue;
        leading = false;
        ++significant;
    }
    return significant <= 15;
}

// libxlsxwriter writes a workbook only to a file name of its own: it writes a temporary file
// beside the target (not in a small /tmp), which is then copied into the target through a SafeFile,
// so that the target follows the rules of every file Torvane writes (only a regular file, a link
// followed, replaced only when whole). The SafeFile opens first: a target that may not be written
// is refused before any row is read.
class XlsxWriter
{
public:
    explicit XlsxWriter(const QString &target) : m_file(target), m_target(target)
    {
        m_file.open();
        QTemporaryFile claim(QFileInfo(target).absoluteDir().filePath(
            QStringLiteral(".%1.XXXXXX").arg(QFileInfo(target).fileName())));
        if (!claim.open())
            throw EFileError(target, claim.errorString());
        claim.setAutoRemove(false);
        m_temporary = claim.fileName();
        claim.close();
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        // Rows wait on disk until a sheet is closed; beside the file, not in a small /tmp.
        m_tmpdir = QFile::encodeName(QFileInfo(m_temporary).absolutePath());
        options.tmpdir = m_tmpdir.data();
        m_name = QFile::encodeName(m_temporary);
        m_book = workbook_new_opt(m_name.constData(), &options);
        if (!m_book)
            throw std::runtime_error(
                QStringLiteral("Cannot create the workbook \"%1\".").arg(target).toStdString());
        m_bold = workbook_add_format(m_book);
        format_set_bold(m_bold);
        m_date = workbook_add_format(m_book);
        format_set_num_format(m_date, "yyyy-mm-dd");
        m_dateTime = workbook_add_format(m_book);
        format_set_num_format(m_dateTime, "yyyy-mm-dd hh:mm:ss");
    }
    ~XlsxWriter()
    {
        if (m_book)
            // Abandoned: the half-written workbook goes.
            workbook_close(m_book);
        QFile::remove(m_temporary);
    }

    void newSheet()
    {
        const QByteArray name = QStringLiteral("Sheet%1").arg(++m_sheets).toUtf8();
        m_sheet = workbook_add_worksheet(m_book, name.constData());
        if (!m_sheet)
            throw std::runtime_error("Cannot add a sheet to the workbook.");
        m_allSheets.append(m_sheet);
        errno = 0;
    }
    // In constant-memory mode the library writes each finished row to a temporary file of the
    // sheet's and does not report a write that failed: a full disk would leave rows out of a
    // workbook that looks whole. The file's error flag tells, and errno, cleared before the
    // row's cells, the system's reason.
    void rowDone()
    {
        if (m_sheet->optimize_tmpfile && std::ferror(m_sheet->optimize_tmpfile))
            failSpooling(errno);
        errno = 0;
    }
    void text(int row, int column, QByteArrayView value, lxw_format *format = nullptr)
    {
        // The library wants a terminated string: the cell's bytes go into one buffer that keeps
        // its room from cell to cell. The grid's CR LF for a line break is the database's LF;
        // most cells have no CR, and skip the search.
        m_buffer.resize(value.size());
        if (!value.isEmpty()) {
            std::memcpy(m_buffer.data(), value.data(), size_t(value.size()));
            if (std::memchr(value.data(), '\r', size_t(value.size())))
                m_buffer.replace("\r\n", "\n");
        }
        check(worksheet_write_string(m_sheet, row, column, m_buffer.constData(), format), row,
              column);
    }
    void header(int column, const QString &name) { text(0, column, name.toUtf8(), m_bold); }
    void number(int row, int column, QByteArrayView digits)
    {
        bool ok = false;
        const double v = QByteArray::fromRawData(digits.data(), digits.size()).toDouble(&ok);
        if (!ok || !fitsACell(digits)) {
            text(row, column, digits);
            return;
        }
        check(worksheet_write_number(m_sheet, row, column, v, nullptr), row, column);
    }
    void date(int row, int column, QByteArrayView shown)
    {
        // Excel's dates begin in 1900; anything else (and a date with a fraction of a second, a
        // zone or an era, which the regional form does not hold) keeps its text.
        const QDateTime d = parsedDate(shown);
        if (!d.isValid() || d.date().year() < 1900) {
            text(row, column, shown);
            return;
        }
        const QTime t = d.time();
        lxw_datetime dt = {d.date().year(), d.date().month(), d.date().day(), t.hour(), t.minute(),
                           double(t.second())};
        const bool timeOfDay = t != QTime(0, 0);
        check(worksheet_write_datetime(m_sheet, row, column, &dt, timeOfDay ? m_dateTime : m_date),
              row, column);
    }
    void close()
    {
        for (lxw_worksheet *sheet : m_allSheets) {
            errno = 0;
            if (sheet->optimize_tmpfile &&
                (std::fflush(sheet->optimize_tmpfile) != 0 || std::ferror(sheet->optimize_tmpfile)))
                failSpooling(errno);
        }
        lxw_workbook *book = m_book;
        m_book = nullptr;
        errno = 0;
        const lxw_error e = workbook_close(book);
        if (e != LXW_NO_ERROR) {
            // The library's own text says little about a full disk; the system's reason, when
            // the failing call left one, says what happened.
            const int reason = errno;
            throw EFileError(m_target, reason != 0 ? QString::fromLocal8Bit(std::strerror(reason))
                                                   : QString::fromUtf8(lxw_strerror(e)));
        }
        QFile workbook(m_temporary);
        if (!workbook.open(QIODevice::ReadOnly))
            throw EFileError(m_target, workbook.errorString());
        while (!workbook.atEnd()) {
            const QByteArray chunk = workbook.read(1 << 20);
            if (chunk.isEmpty() && workbook.error() != QFileDevice::NoError)
                throw EFileError(m_target, workbook.errorString());
            m_file.write(chunk);
        }
        m_file.commit();
    }

private:
    // Reading the regional text back is the costly part of a date cell (several formats are
    // tried); a date column repeats its days, so each text is parsed once, within a bound.
    QDateTime parsedDate(QByteArrayView shown)
    {
        const QByteArray key = shown.toByteArray();
        const auto found = m_dates.constFind(key);
        if (found != m_dates.cend())
            return *found;
        if (m_dates.size() >= 65536)
            m_dates.clear();
        const QDateTime d = parseRegionalDate(QString::fromUtf8(shown));
        m_dates.insert(key, d);
        return d;
    }
    QHash<QByteArray, QDateTime> m_dates;

    [[noreturn]] void failSpooling(int reason)
    {
        throw EFileError(m_target, reason != 0
                                       ? QString::fromLocal8Bit(std::strerror(reason))
                                       : QStringLiteral("The rows could not be written to the "
                                                        "workbook's temporary file in %1")
                                             .arg(QString::fromLocal8Bit(m_tmpdir)));
    }
    void check(lxw_error e, int row, int column)
    {
        if (e == LXW_NO_ERROR)
            return;
        if (e == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            throw std::runtime_error(QStringLiteral("Cell R%1,C%2: text longer than 32767 "
                                                    "characters, which a workbook cell cannot hold")
                                         .arg(row + 1)
                                         .arg(column + 1)
                                         .toStdString());
        throw std::runtime_error(QStringLiteral("Cell R%1,C%2: %3")
                                     .arg(row + 1)
                                     .arg(column + 1)
                                     .arg(QString::fromUtf8(lxw_strerror(e)))
                                     .toStdString());
    }

    SafeFile m_file;
    QString m_target, m_temporary;
    QByteArray m_name, m_tmpdir, m_buffer;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QList<lxw_worksheet *> m_allSheets;
    lxw_format *m_bold = nullptr, *m_date = nullptr, *m_dateTime = nullptr;
    int m_sheets = 0;
};

} // namespace

void TransferToXlsxFile(TOracleDataSet *dataSet, const QString &fileName,
                        const TTransferProgress &progress, int rowsPerSheet)
{
    XlsxWriter out(fileName);
    walkDataSetFromFirstRow(dataSet, [&] {
        const int fields = dataSet->fieldCount();
        if (fields > 16384)
            throw std::runtime_error("A worksheet has 16384 columns: the result has more.");
        QList<TFieldType> types;
        for (int i = 0; i < fields; ++i)
            types << dataSet->fieldType(i);
        auto startSheet = [&] {
            out.newSheet();
            for (int i = 0; i < fields; ++i)
                out.header(i, dataSet->fieldName(i));
        };
        startSheet();
        qint64 rows = 0;
        int row = 0;
        while (!dataSet->eof()) {
            if (row == rowsPerSheet) {
                startSheet();
                row = 0;
            }
            ++row;
            for (int i = 0; i < fields; ++i) {
                if (dataSet->fieldIsNull(i))
                    continue;
                const QByteArrayView value = dataSet->fieldAsUtf8(i);
                switch (types[i]) {
                case TFieldType::Integer:
                case TFieldType::Float:
                    out.number(row, i, value);
                    break;
                case TFieldType::Date:
                    out.date(row, i, value);
                    break;
                default:
                    out.text(row, i, value);
                }
            }
            out.rowDone();
            ++rows;
            if (progress && !progress(rows))
                throw std::runtime_error(transferCancelledText().toStdString());
            nextTransferRow(dataSet, rows, fileName);
        }
    });
    out.close();
}
