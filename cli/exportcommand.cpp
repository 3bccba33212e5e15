/*
 * Logs on, takes the user's own schema as the owner, and drives TSchemaExport through table data,
 * grants, views and stored code in that order, printing a line to out for each file written. The
 * progress callback shares lastPercent with the error handler, so a progress line broken off by an
 * exception still gets its newline. A table name not found in the schema stops the whole export
 * before anything is written, while a table that fails during the export does not stop the later
 * files.
 */
#include "exportcommand.h"

#include "eoracleerror.h"
#include "sqltext.h"
#include "startup.h"
#include "tappcontext.h"
#include "tschemaexport.h"

namespace {

void print(std::FILE *f, const QString &text)
{
    // Flushes each line so that the result lines on out and the progress on err come out in order.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), f);
    std::fputc('\n', f);
    std::fflush(f);
}

// A table named on the command line: as listed, else in upper case as the server names it.
QString listedTable(const QStringList &tables, const QString &name)
{
    // An exact match wins, so a table with a quoted lower-case name can be named as listed; an
    // empty result means neither form exists.
    if (tables.contains(name))
        return name;
    if (tables.contains(name.toUpper()))
        return name.toUpper();
    return {};
}

// Rows below this count are written too quickly for a progress line to help.
constexpr qint64 kProgressRows = 10000;

} // namespace

int runExport(const TCommandLine &cl, std::FILE *out, std::FILE *err)
{
    const QString directory = cl.value(QStringLiteral("--export"));
    const bool some = cl.has(QStringLiteral("--tables")) || cl.has(QStringLiteral("--grants")) ||
                      cl.has(QStringLiteral("--views")) || cl.has(QStringLiteral("--code"));

    TAppContext context;
    TOracleSession *session = context.OracleSession1();
    if (!logOnFromCommandLine(session, cl, err))
        return 2;

    TOracleQuery expQuery(session);
    expQuery.setReadBuffer(25);
    TSchemaExport exporter(&context, &expQuery);
    exporter.Owner = TSchemaExport::UserSchema(&context);
    exporter.Directory = directory;
    int lastPercent = -1;
    exporter.Progress = [&](const QString &table, qint64, qint64 rows, qint64 position) {
        // A call with position 0 is taken as the table's end. The \r progress line, drawn only for
        // large tables, is closed with a newline before the summary, and lastPercent is reset for
        // the next table.
        if (position == 0) {
            if (rows >= kProgressRows)
                std::fputc('\n', err);
            print(out, QStringLiteral("%1: %2 rows written to %3")
                           .arg(table)
                           .arg(rows)
                           .arg(TSchemaExport::TableFileName(directory, table)));
            lastPercent = -1;
            return;
        }
        if (rows < kProgressRows)
            return;
        // Example: 20000 rows at position 10001 give 10000 * 100 / 20000 = 50. The line is redrawn
        // only when that whole percent changes, so at most 101 times per table.
        const int percent = int(qMin<qint64>(100, (position - 1) * 100 / rows));
        if (percent != lastPercent) {
            lastPercent = percent;
            std::fprintf(err, "\r%s: %d%% of %lld rows", qPrintable(table), percent,
                         static_cast<long long>(rows));
            std::fflush(err);
        }
    };

    int status = 0;
    try {
        QStringList tables;
        context.QueryList(tables,
                          QStringLiteral("SELECT TABLE_NAME FROM ALL_TABLES WHERE OWNER = '%1'")
                              .arg(sqlText(exporter.Owner)));
        QStringList chosen;
        // Every unknown name is reported before the status check below, so all of them show at
        // once. The empty entry added to chosen is never exported, because the status is then 1.
        if (cl.has(QStringLiteral("--tables"))) {
            for (const QString &name :
                 cl.value(QStringLiteral("--tables")).split(u',', Qt::SkipEmptyParts)) {
                const QString table = listedTable(tables, name.trimmed());
                if (table.isEmpty()) {
                    print(err, QStringLiteral("No table %1 in the schema %2.")
                                   .arg(name.trimmed(), exporter.Owner));
                    status = 1;
                }
                chosen << table;
            }
        } else if (!some) {
            chosen = tables;
        }
        if (status == 0) {
            exporter.ExportTableData(chosen);
            // A table that failed is reported; the grants, views and code are still written.
            for (const QString &line : exporter.Report())
                print(err, line);
            if (!exporter.TableFailures.isEmpty())
                status = 1;
            if (!some || cl.has(QStringLiteral("--grants"))) {
                exporter.ExportGrants(true, {});
                print(out, QStringLiteral("Grants written to %1/grants.txt").arg(directory));
            }
            if (!some || cl.has(QStringLiteral("--views"))) {
                QStringList views;
                context.QueryList(
                    views, QStringLiteral("SELECT VIEW_NAME FROM ALL_VIEWS WHERE OWNER = '%1'")
                               .arg(sqlText(exporter.Owner)));
                exporter.ExportViews(views);
                print(out, QStringLiteral("Views written to %1/views.txt").arg(directory));
            }
            if (!some || cl.has(QStringLiteral("--code"))) {
                exporter.ExportStoredCode(true, true, true);
                print(out, QStringLiteral("Stored code written to %1/funcs.txt").arg(directory));
            }
        }
    } catch (const std::exception &e) {
        if (lastPercent >= 0)
            std::fputc('\n', err);
        const auto *oe = dynamic_cast<const EOracleError *>(&e);
        print(err, oe ? oe->message() : QString::fromUtf8(e.what()));
        status = 1;
    }
    try {
        session->logOff();
    } catch (const std::exception &) {
        // A server that went away has said so above.
    }
    return status;
}
