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
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>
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
    // rows' cells, the system's reason.
    void checkSpooling()
    {
        if (m_sheet->optimize_tmpfile && std::ferror(m_sheet->optimize_tmpfile))
            failSpooling(errno);
        errno = 0;
    }
    // A terminated string.
    void text(int row, int column, const char *value, bool bold = false)
    {
        check(worksheet_write_string(m_sheet, row, column, value, bold ? m_bold : nullptr), row,
              column);
    }
    void number(int row, int column, double value)
    {
        check(worksheet_write_number(m_sheet, row, column, value, nullptr), row, column);
    }
    // A date as Excel's serial number, shown with or without its time of day.
    void date(int row, int column, double serial, bool timeOfDay)
    {
        check(worksheet_write_number(m_sheet, row, column, serial, timeOfDay ? m_dateTime : m_date),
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
    QByteArray m_name, m_tmpdir;
    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    QList<lxw_worksheet *> m_allSheets;
    lxw_format *m_bold = nullptr, *m_date = nullptr, *m_dateTime = nullptr;
    int m_sheets = 0;
};

// Rows on their way from the reading thread to the writing one, a batch at a time: the
// conversions and the fetch of the next rows go on while the library formats and compresses
// these. Texts wait in one buffer per batch, each ended by a NUL as the library wants them.
struct CellBatch
{
    enum Kind : quint8 { Text, Header, Number, Date, DateTime, NewSheet };
    struct Cell
    {
        Kind kind;
        int row;
        int column;
        double number;  // a number, or a date's serial
        qsizetype text; // where a text starts in texts
    };
    std::vector<Cell> cells;
    QByteArray texts;
    int rows = 0;

    void addText(Kind kind, int row, int column, QByteArrayView value)
    {
        const qsizetype at = texts.size();
        texts.append(value.data(), value.size());
        // The grid's CR LF for a line break is the database's LF; most cells have no CR.
        if (std::memchr(value.data(), '\r', size_t(value.size()))) {
            QByteArray cell = texts.sliced(at).replace("\r\n", "\n");
            texts.truncate(at);
            texts.append(cell);
        }
        texts.append('\0');
        cells.push_back({kind, row, column, 0, at});
    }
};

// The writing thread, with a short queue of batches between it and the reading one, so that
// memory stays bounded whichever side is slower. A failure of the writer stops the reader at its
// next batch, with the writer's error; a reader that stops (an error, a cancel) stops the writer.
class XlsxPipe
{
public:
    explicit XlsxPipe(XlsxWriter &out) : m_out(out), m_thread([this] { write(); }) {}
    // Abandoned (the reading failed or was cancelled): what waits is not written.
    ~XlsxPipe() { stop(true); }

    // Hands a batch over, waiting while the queue is full; raises the writer's error.
    void push(CellBatch batch)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_queue.size() < kQueued || m_failure || m_ending; });
        if (m_failure)
            std::rethrow_exception(m_failure);
        m_queue.push_back(std::move(batch));
        m_changed.notify_all();
    }
    // Waits until every batch is written; raises the writer's error.
    void finish()
    {
        stop(false);
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    static constexpr size_t kQueued = 4;

    void stop(bool abandon)
    {
        {
            std::lock_guard lock(m_mutex);
            m_ending = true;
            if (abandon)
                m_queue.clear();
        }
        m_changed.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    void write()
    {
        try {
            for (;;) {
                CellBatch batch;
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [this] { return !m_queue.empty() || m_ending; });
                    if (m_queue.empty())
                        return;
                    batch = std::move(m_queue.front());
                    m_queue.pop_front();
                }
                m_changed.notify_all();
                errno = 0;
                for (const CellBatch::Cell &c : batch.cells) {
                    const char *text = batch.texts.constData() + c.text;
                    switch (c.kind) {
                    case CellBatch::NewSheet:
                        m_out.newSheet();
                        break;
                    case CellBatch::Header:
                    case CellBatch::Text:
                        m_out.text(c.row, c.column, text, c.kind == CellBatch::Header);
                        break;
                    case CellBatch::Number:
                        m_out.number(c.row, c.column, c.number);
                        break;
                    case CellBatch::Date:
                    case CellBatch::DateTime:
                        m_out.date(c.row, c.column, c.number, c.kind == CellBatch::DateTime);
                        break;
                    }
                }
                m_out.checkSpooling();
            }
        } catch (...) {
            std::lock_guard lock(m_mutex);
            m_failure = std::current_exception();
            m_queue.clear();
        }
        m_changed.notify_all();
    }

    XlsxWriter &m_out;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<CellBatch> m_queue;
    std::exception_ptr m_failure;
    bool m_ending = false;
    std::thread m_thread;
};

// The reading side's conversions: the display text of a value into the cell it becomes.
class CellConverter
{
public:
    void number(CellBatch &batch, int row, int column, QByteArrayView digits)
    {
        bool ok = false;
        const double v = QByteArray::fromRawData(digits.data(), digits.size()).toDouble(&ok);
        if (!ok || !fitsACell(digits)) {
            batch.addText(CellBatch::Text, row, column, digits);
            return;
        }
        batch.cells.push_back({CellBatch::Number, row, column, v, 0});
    }
    void date(CellBatch &batch, int row, int column, QByteArrayView shown)
    {
        // Excel's dates begin in 1900; anything else (and a date with a fraction of a second, a
        // zone or an era, which the regional form does not hold) keeps its text.
        const Serial serial = serialOf(shown);
        if (!serial.valid) {
            batch.addText(CellBatch::Text, row, column, shown);
            return;
        }
        batch.cells.push_back({serial.timeOfDay ? CellBatch::DateTime : CellBatch::Date, row,
                               column, serial.value, 0});
    }

private:
    struct Serial
    {
        bool valid = false;
        bool timeOfDay = false;
        double value = 0;
    };
    // Reading the regional text back is the costly part of a date cell (several formats are
    // tried); a date column repeats its days, so each text is read once, within a bound.
    Serial serialOf(QByteArrayView shown)
    {
        // Looked up without a copy of the text: most cells find their day already read.
        const auto found =
            m_dates.constFind(QByteArray::fromRawData(shown.data(), shown.size()));
        if (found != m_dates.cend())
            return *found;
        if (m_dates.size() >= 65536)
            m_dates.clear();
        Serial serial;
        const QDateTime d = parseRegionalDate(QString::fromUtf8(shown));
        if (d.isValid() && d.date().year() >= 1900) {
            const QTime t = d.time();
            lxw_datetime dt = {d.date().year(), d.date().month(), d.date().day(),
                               t.hour(),        t.minute(),       double(t.second())};
            serial = {true, t != QTime(0, 0), lxw_datetime_to_excel_datetime(&dt)};
        }
        m_dates.insert(shown.toByteArray(), serial);
        return serial;
    }
    QHash<QByteArray, Serial> m_dates;
};

} // namespace

void TransferToXlsxFile(TOracleDataSet *dataSet, const QString &fileName,
                        const TTransferProgress &progress, int rowsPerSheet)
{
    // A batch is some thousands of cells: few hand-overs, little memory waiting.
    constexpr int kBatchCells = 8192;
    XlsxWriter out(fileName);
    {
        XlsxPipe pipe(out);
        CellConverter convert;
        walkDataSetFromFirstRow(dataSet, [&] {
            const int fields = dataSet->fieldCount();
            if (fields > 16384)
                throw std::runtime_error("A worksheet has 16384 columns: the result has more.");
            QList<TFieldType> types;
            for (int i = 0; i < fields; ++i)
                types << dataSet->fieldType(i);
            CellBatch batch;
            auto startSheet = [&] {
                batch.cells.push_back({CellBatch::NewSheet, 0, 0, 0, 0});
                for (int i = 0; i < fields; ++i)
                    batch.addText(CellBatch::Header, 0, i, dataSet->fieldName(i).toUtf8());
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
                        convert.number(batch, row, i, value);
                        break;
                    case TFieldType::Date:
                        convert.date(batch, row, i, value);
                        break;
                    default:
                        // An empty text writes no cell: the readers keep none.
                        if (!value.isEmpty())
                            batch.addText(CellBatch::Text, row, i, value);
                    }
                }
                ++rows;
                if (progress && !progress(rows))
                    throw std::runtime_error(transferCancelledText().toStdString());
                nextTransferRow(dataSet, rows, fileName);
                if (batch.cells.size() >= size_t(kBatchCells)) {
                    pipe.push(std::move(batch));
                    batch = CellBatch();
                }
            }
            pipe.push(std::move(batch));
        });
        pipe.finish();
    }
    out.close();
}
