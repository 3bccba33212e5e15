#include "tthreadform.h"

#include <atomic>
#include <future>

QStringList compareColumnsSql(bool inTableOrder)
{
    // Read as fields rather than as the description's text, so that the text does not depend on
    // how a server joins a NULL scale into a string.
    QStringList sql = {
        QStringLiteral(
            "SELECT TABLE_NAME, COLUMN_NAME, NULLABLE, DATA_TYPE, DATA_LENGTH, DATA_SCALE"),
        QStringLiteral("FROM ALL_TAB_COLUMNS"),
        QStringLiteral("WHERE OWNER = :OWNER"),
    };
    if (inTableOrder)
        sql << QStringLiteral("ORDER BY TABLE_NAME, COLUMN_NAME");
    return sql;
}

namespace {
// A schema's columns come in blocks of thousands of rows.
constexpr int kReadBuffer = 1000;

// Runs query for owner and hands each row to add until the end or a stop request.
template <typename Add>
void readColumns(TOracleQuery &query, const QStringList &sql, const QString &owner,
                 const std::function<bool()> &stopRequested, Add add)
{
    query.close();
    query.clearVariables();
    query.setSql(sql);
    query.setReadBuffer(kReadBuffer);
    query.setVariable(QStringLiteral("OWNER"), owner);
    if (stopRequested())
        return;
    query.execute();
    for (; !query.eof() && !stopRequested(); query.next()) {
        add(query.field(0), query.field(1),
            columnDescription(query.field(2), query.field(3), query.field(4),
                              query.fieldIsNull(5) ? QString() : query.field(5)));
    }
    query.close();
}
} // namespace

TThreadForm::TThreadForm(const DbConnectionFactory &factory)
    : OracleSession1(factory), OracleSession2(factory), ScrStructQuery(&OracleSession1),
      DestStructQuery(&OracleSession2)
{
    for (TOracleSession *s : {&OracleSession1, &OracleSession2})
        s->setTrimStringFields(true);
}

void TThreadForm::logOn(const TCompareLogon &source, const TCompareLogon &destination)
{
    releaseSessions();
    OracleSession1.setLogonDatabase(source.database);
    OracleSession1.setLogonUsername(source.user);
    OracleSession1.setLogonPassword(source.password);
    OracleSession2.setLogonDatabase(destination.database);
    OracleSession2.setLogonUsername(destination.user);
    OracleSession2.setLogonPassword(destination.password);
    OracleSession1.logOn();
    if (OracleSession1.connected())
        OracleSession2.logOn();
}

TCompareSource TThreadForm::readSource(const QString &owner,
                                       const std::function<bool()> &stopRequested)
{
    TCompareSource source;
    readColumns(ScrStructQuery, compareColumnsSql(true), owner, stopRequested,
                [&](const QString &t, const QString &c, const QString &d) { source.add(t, c, d); });
    return source;
}

TCompareDestination TThreadForm::readDestination(const QString &owner,
                                                 const std::function<bool()> &stopRequested)
{
    // Looked up by name, so the server need not sort them.
    TCompareDestination destination;
    readColumns(
        DestStructQuery, compareColumnsSql(false), owner, stopRequested,
        [&](const QString &t, const QString &c, const QString &d) { destination.add(t, c, d); });
    return destination;
}

void TThreadForm::readBoth(const QString &sourceOwner, const QString &destinationOwner,
                           const std::function<bool()> &stopRequested, TCompareSource &source,
                           TCompareDestination &destination)
{
    // Set by the side that fails first: the other one stops reading, and its statement is
    // cancelled, since its rows are of no use any more.
    std::atomic<bool> failed{false};
    const auto stop = [&] { return failed || stopRequested(); };
    auto reader = std::async(std::launch::async, [&] {
        try {
            return readDestination(destinationOwner, stop);
        } catch (...) {
            failed = true;
            OracleSession1.cancel();
            throw;
        }
    });
    try {
        source = readSource(sourceOwner, stop);
    } catch (...) {
        if (failed.exchange(true)) {
            // The destination failed first: its error, which get() raises, is the reason, not
            // the cancel that it caused here.
            reader.get();
            throw;
        }
        // The reader ends before its session may go; a cancel sent before its statement
        // started finds nothing to cancel, so it is sent again until the reader is done.
        do
            OracleSession2.cancel();
        while (reader.wait_for(std::chrono::milliseconds(200)) != std::future_status::ready);
        throw;
    }
    destination = reader.get();
}

void TThreadForm::cancel()
{
    OracleSession1.cancel();
    OracleSession2.cancel();
}

void TThreadForm::releaseSessions()
{
    ScrStructQuery.close();
    DestStructQuery.close();
    OracleSession1.logOff();
    OracleSession2.logOff();
}
