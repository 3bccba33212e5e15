#include "tthreadform.h"

namespace {
// The columns of one owner, with the fields of a column's description. Read as fields rather
// than as the description's text, so that the text does not depend on how a server joins a
// NULL scale into a string.
const QStringList kColumnsOfOwner = {
    QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, NULLABLE, DATA_TYPE, DATA_LENGTH, DATA_SCALE"),
    QStringLiteral("FROM ALL_TAB_COLUMNS"),
    QStringLiteral("WHERE OWNER = :OWNER"),
};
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
    readColumns(ScrStructQuery,
                kColumnsOfOwner + QStringList{QStringLiteral("ORDER BY TABLE_NAME, COLUMN_NAME")},
                owner, stopRequested,
                [&](const QString &t, const QString &c, const QString &d) { source.add(t, c, d); });
    return source;
}

TCompareDestination TThreadForm::readDestination(const QString &owner,
                                                 const std::function<bool()> &stopRequested)
{
    // Looked up by name, so the server need not sort them.
    TCompareDestination destination;
    readColumns(
        DestStructQuery, kColumnsOfOwner, owner, stopRequested,
        [&](const QString &t, const QString &c, const QString &d) { destination.add(t, c, d); });
    return destination;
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
