#include "batch.h"

#include "eoracleerror.h"
#include "fieldvalue.h"
#include "resulttransfer.h"
#include "startup.h"
#include "tappcontext.h"
#include "toracledataset.h"
#include "tscriptrunner.h"
#include "xlswrite.h"

#include <QFile>
#include <QTextStream>

namespace {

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
    v.replace(u'\'', QLatin1String("''"));
    return u'\'' + v + u'\'';
}

class BatchOutput : public TScriptOutput
{
public:
    BatchOutput(std::FILE *out) : m_out(out) {}
    void clearMessages() override {}
    void addMessage(const QString &line) override { print(m_out, line); }
    void setElapsed(const QString &text) override
    {
        print(m_out, QStringLiteral("Elapsed: %1 ms").arg(text));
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
        for (ds->first(); !ds->eof(); ds->next()) {
            QStringList values;
            for (int i = 0; i < ds->fieldCount(); ++i)
                values << quoted(ds->fieldAsString(i));
            print(m_out, values.join(u','));
            if (ds->recNo() + 1 >= ds->recordCount() && ds->allFetched())
                break;
        }
        ds->enableControls();
    }

private:
    std::FILE *m_out;
};

QString errorText(const std::exception &e)
{
    if (auto *oe = dynamic_cast<const EOracleError *>(&e))
        return oe->message();
    return QString::fromUtf8(e.what());
}

// --text OUT and --xls OUT: the last result set of the run, written as the main window's
// transfer buttons write it. 1 when there is none or a transfer failed.
int transferLastResult(const TCommandLine &cl, TOracleDataSet &query, std::FILE *err)
{
    const bool text = cl.has(QStringLiteral("--text"));
    const bool workbook = cl.has(QStringLiteral("--xls"));
    if (!text && !workbook)
        return 0;
    if (!query.active()) {
        print(err, QStringLiteral("There is no result set to transfer."));
        return 1;
    }
    int status = 0;
    if (text) {
        try {
            TransferToTextFile(&query, cl.value(QStringLiteral("--text")));
        } catch (const std::exception &e) {
            print(err, errorText(e));
            status = 1;
        }
    }
    if (workbook) {
        TXLSWrite writer;
        setUpTransferWriter(writer);
        if (cl.has(QStringLiteral("--xls-version")))
            writer.setXLSVersion(*versionOfArgument(cl.value(QStringLiteral("--xls-version"))));
        try {
            TransferToWorkbook(&query, writer, cl.value(QStringLiteral("--xls")));
            if (writer.LostCharCells() > 0)
                print(err, lostCharactersText(writer.LostCharCells()));
        } catch (const std::exception &e) {
            print(err, errorText(e));
            status = 1;
        }
    }
    return status;
}

} // namespace

int runBatch(const TCommandLine &cl, std::FILE *out, std::FILE *err)
{
    const QString fileName = cl.value(QStringLiteral("--batch"));
    if (cl.has(QStringLiteral("--xls-version")) &&
        !versionOfArgument(cl.value(QStringLiteral("--xls-version")))) {
        print(err, QStringLiteral("--xls-version takes 97 (BIFF8), 50 (BIFF5) or 40 (BIFF4), not "
                                  "\"%1\".")
                       .arg(cl.value(QStringLiteral("--xls-version"))));
        return 2;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        print(err, QStringLiteral("Cannot read \"%1\": %2").arg(fileName, file.errorString()));
        return 2;
    }
    QStringList lines;
    QTextStream in(&file);
    while (!in.atEnd())
        lines << in.readLine();

    TAppContext context;
    TOracleSession *session = context.OracleSession1();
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
    query.setReadBuffer(500);
    query.setQueryAllRecords(false);
    BatchOutput output(out);
    TScriptRunner runner(&context, &query, &output);
    runner.setCollectServerOutput(true);
    int status = 0;
    try {
        status = runner.ExecuteScript(lines) ? 0 : 1;
    } catch (const std::exception &e) {
        print(err, QString::fromUtf8(e.what()));
        status = 1;
    }
    status = qMax(status, transferLastResult(cl, query, err));
    query.close();
    std::fflush(out);
    session->logOff();
    return status;
}
