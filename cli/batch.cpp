/*
 * Runs a SQL script from the command line with no window: the script is read from a file or
 * standard input, the session logs on, and TScriptRunner runs it with BatchOutput printing
 * messages, server output and each query's rows to out and warnings and errors to err. Only after
 * a run that reaches its end can the last result set be written by the --text, --xls, --csv and
 * --xlsx transfers; a failed run is rolled back instead. runBatch returns 0 on success, 1 when the
 * script or a transfer fails, and 2 when an argument, the script file, log on or enabling server
 * output fails.
 */
#include "batch.h"

#include "eoracleerror.h"
#include "fieldvalue.h"
#include "resulttransfer.h"
#include "scriptfile.h"
#include "startup.h"
#include "csvtransfer.h"
#include "tappcontext.h"
#include "xlsxtransfer.h"
#include "toracledataset.h"
#include "tscriptrunner.h"
#include "xlswrite.h"

#include <functional>

namespace {

// The text is written as UTF-8 bytes and ended with a newline, whatever the stream's locale.
void print(std::FILE *f, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fputc('\n', f);
}

// A query's rows as the text transfer writes them: a header of field names, then each value in
// single quotes with its quotes doubled, all joined by commas; the value as the database holds
// it, not with the CR LF line breaks the data set shows.
QString quoted(const QString &value)
{
    QString v = textForServer(value);
    // For example O'Brien is printed as 'O''Brien'.
    v.replace(u'\'', QLatin1String("''"));
    return u'\'' + v + u'\'';
}

// Routes the runner's callbacks to two streams: the unrun-text warning and the truncation notice
// go to err, everything else to out. clearMessages does nothing because printed lines cannot be
// taken back.
class BatchOutput : public TScriptOutput
{
public:
    BatchOutput(std::FILE *out, std::FILE *err) : m_out(out), m_err(err) {}
    void unrunText(int firstLine, int lastLine) override
    {
        print(m_err, firstLine == lastLine
                         ? QStringLiteral("Line %1 comes after the last \"/\" line and was not "
                                          "run: a statement runs when a line starting with \"/\" "
                                          "ends it.")
                               .arg(firstLine)
                         : QStringLiteral("Lines %1 to %2 come after the last \"/\" line and were "
                                          "not run: a statement runs when a line starting with "
                                          "\"/\" ends it.")
                               .arg(firstLine)
                               .arg(lastLine));
    }
    void clearMessages() override {}
    void addMessage(const QString &line) override { print(m_out, line); }
    void setElapsed(const QString &text) override
    {
        print(m_out, QStringLiteral("Elapsed: %1 ms").arg(text));
    }
    void showErrorPlace(int statement, int line, int column, const QString &firstLine) override
    {
        print(m_out, QStringLiteral("Statement %1, line %2, column %3: %4")
                         .arg(statement)
                         .arg(line)
                         .arg(column)
                         .arg(firstLine));
    }
    void serverOutput(const QStringList &lines) override
    {
        for (const QString &l : lines)
            print(m_out, l);
    }
    void queryOpened(TOracleDataSet *ds) override
    {
        QStringList names;
        for (int i = 0; i < ds->fieldCount(); ++i)
            names << ds->fieldName(i);
        print(m_out, names.join(u','));
        ds->disableControls();
        qint64 rows = 0;
        try {
            for (ds->first(); !ds->eof(); ds->next()) {
                QStringList values;
                for (int i = 0; i < ds->fieldCount(); ++i)
                    values << quoted(ds->fieldAsString(i));
                print(m_out, values.join(u','));
                ++rows;
                // Leaves the loop on the last record instead of calling next() past it, but only
                // once the data set reports all rows fetched; with recNo 2 of a recordCount of 3
                // and everything fetched, 2 + 1 >= 3 ends it.
                if (ds->recNo() + 1 >= ds->recordCount() && ds->allFetched())
                    break;
            }
        } catch (const EOracleError &) {
            // Controls are turned back on before the rethrow so the data set is not left disabled;
            // rows counts only rows fully printed.
            ds->enableControls();
            // The rows printed are a beginning, not the result: said apart from the error.
            std::fflush(m_out);
            print(m_err, QStringLiteral("The result stopped after %1 rows: it could not be read "
                                        "to its end, and the rows printed are not all of it.")
                             .arg(rows));
            // Rethrown so the read failure still fails the statement rather than passing as a
            // short result.
            throw;
        }
        ds->enableControls();
    }

private:
    std::FILE *m_out;
    std::FILE *m_err;
};

// An EOracleError gives its own message; any other exception gives what(), read as UTF-8.
QString errorText(const std::exception &e)
{
    if (auto *oe = dynamic_cast<const EOracleError *>(&e))
        return oe->message();
    return QString::fromUtf8(e.what());
}

// A script that fails part of the way must not leave its first half behind: a log off commits,
// as Oracle's does, so what it did since its last COMMIT is rolled back first.
void rollBackAfterFailure(TOracleSession *session, std::FILE *err)
{
    // With the connection gone no rollback is tried; the message only says what the server does.
    if (!session->connected()) {
        print(err, QStringLiteral("The connection to the database was lost; the server rolls back "
                                  "what the script had not committed."));
        return;
    }
    // A failing rollback is reported, not rethrown, so runBatch still reaches its log off and
    // returns 1.
    try {
        session->rollback();
        print(err, QStringLiteral("The script failed: what it did since its last COMMIT was "
                                  "rolled back."));
    } catch (const EOracleError &e) {
        print(err, QStringLiteral("The script failed, and what it did since its last COMMIT could "
                                  "not be rolled back: %1")
                       .arg(e.message()));
    }
}

// --text OUT and --xls OUT: the last result set of the run, written as the main window's
// transfer buttons write it. 1 when there is none or a transfer failed.
int transferLastResult(const TCommandLine &cl, TOracleDataSet &query, std::FILE *err)
{
    const bool text = cl.has(QStringLiteral("--text"));
    const bool workbook = cl.has(QStringLiteral("--xls"));
    const bool csv = cl.has(QStringLiteral("--csv"));
    const bool xlsx = cl.has(QStringLiteral("--xlsx"));
    // No transfer option asked for: status 0, so the script's success decides the exit code.
    if (!text && !workbook && !csv && !xlsx)
        return 0;
    // Asking for a transfer with no open result set counts as a failure.
    if (!query.active()) {
        print(err, QStringLiteral("There is no result set to transfer."));
        return 1;
    }
    int status = 0;
    // Each transfer on its own: one that fails is reported and the others still run.
    const auto transfer = [&](const std::function<void()> &write) {
        try {
            write();
        } catch (const std::exception &e) {
            print(err, errorText(e));
            status = 1;
        }
    };
    if (text)
        transfer([&] { TransferToTextFile(&query, cl.value(QStringLiteral("--text"))); });
    if (workbook) {
        TXLSWrite writer;
        setUpTransferWriter(writer);
        // runBatch refuses an unknown --xls-version before log on, so the optional holds a value
        // here.
        if (cl.has(QStringLiteral("--xls-version")))
            writer.setXLSVersion(*versionOfArgument(cl.value(QStringLiteral("--xls-version"))));
        transfer([&] {
            TransferToWorkbook(&query, writer, cl.value(QStringLiteral("--xls")));
            // Lost characters are only a warning: the workbook was written and status stays 0.
            if (writer.LostCharCells() > 0)
                print(err, lostCharactersText(writer.LostCharCells()));
        });
    }
    if (csv) {
        TCsvOptions options;
        options.byteOrderMark = cl.has(QStringLiteral("--csv-bom"));
        if (cl.has(QStringLiteral("--csv-delimiter"))) {
            const QString d = cl.value(QStringLiteral("--csv-delimiter"));
            // Anything but one character is refused by the transfer, with its reason.
            options.delimiter = d == QLatin1String("tab") ? QChar(u'\t')
                                : d.size() == 1         ? d.front()
                                                        : QChar();
        }
        transfer([&] { TransferToCsvFile(&query, cl.value(QStringLiteral("--csv")), options); });
    }
    if (xlsx)
        transfer([&] { TransferToXlsxFile(&query, cl.value(QStringLiteral("--xlsx"))); });
    return status;
}

} // namespace

int runBatch(const TCommandLine &cl, std::FILE *out, std::FILE *err)
{
    const QString fileName = cl.value(QStringLiteral("--batch"));
    // The version is checked before the script is read or the session logs on, so a bad value
    // exits with 2 without connecting.
    if (cl.has(QStringLiteral("--xls-version")) &&
        !versionOfArgument(cl.value(QStringLiteral("--xls-version")))) {
        print(err, QStringLiteral("--xls-version takes 97 (BIFF8), 50 (BIFF5) or 40 (BIFF4), not "
                                  "\"%1\".")
                       .arg(cl.value(QStringLiteral("--xls-version"))));
        return 2;
    }
    const QString encoding = cl.value(QStringLiteral("--encoding"));
    QStringList lines;
    try {
        // A file name of "-" reads the script from standard input.
        lines = fileName == QLatin1String("-") ? ScriptFile::readStandardInput(encoding)
                                               : ScriptFile::read(fileName, encoding);
    } catch (const ScriptFile::EEncodingError &e) {
        print(err, e.message());
        // The hint is printed only when no --encoding was given; a named encoding that fails gets
        // just the error.
        if (encoding.isEmpty())
            print(err, QStringLiteral("Save the script as UTF-8, or name its encoding with "
                                      "--encoding (for example --encoding windows-1252)."));
        return 2;
    } catch (const std::exception &e) {
        print(err, QString::fromUtf8(e.what()));
        return 2;
    }

    TAppContext context;
    TOracleSession *session = context.OracleSession1();
    // A failed log on exits with 2 before anything runs.
    if (!logOnFromCommandLine(session, cl, err))
        return 2;
    try {
        // A terminal user expects the server's output after each statement.
        session->dbmsOutputEnable(1000000);
    } catch (const EOracleError &e) {
        print(err, e.message());
        return 2;
    }
    TOracleDataSet query(session);
    // Rows are fetched 500 at a time rather than all at once, which is why queryOpened's loop
    // checks allFetched before it ends.
    query.setReadBuffer(500);
    query.setQueryAllRecords(false);
    BatchOutput output(out, err);
    TScriptRunner runner(&context, &query, &output);
    runner.setCollectServerOutput(true);
    runner.setScriptEncoding(encoding);
    runner.setSqlPlusRule(cl.has(QStringLiteral("--sqlplus")));
    int status = 0;
    try {
        // A false return and a thrown exception both give status 1, which skips the transfers
        // below.
        status = runner.ExecuteScript(lines) ? 0 : 1;
    } catch (const std::exception &e) {
        print(err, errorText(e));
        status = 1;
    }
    if (status == 0) {
        // The transfers read the still open data set, so it is closed only after them.
        status = transferLastResult(cl, query, err);
        query.close();
    } else {
        // The data set is closed before the rollback is tried.
        query.close();
        rollBackAfterFailure(session, err);
        // The note is printed only when a transfer was asked for.
        if (cl.has(QStringLiteral("--text")) || cl.has(QStringLiteral("--xls")) ||
            cl.has(QStringLiteral("--csv")) || cl.has(QStringLiteral("--xlsx")))
            print(err, QStringLiteral("Nothing was transferred: the script did not run to its "
                                      "end, so its last result set is not the one it asked "
                                      "for."));
    }
    // Everything printed to out is flushed before the log off, which closes the session for good.
    std::fflush(out);
    session->logOff();
    return status;
}
