#include "tappcontext.h"

#include "toracledataset.h"

namespace {
TAppContext *g_instance = nullptr;
} // namespace

TAppContext::TAppContext(QObject *parent) : TAppContext(defaultConnectionFactory(), parent) {}

TAppContext::TAppContext(DbConnectionFactory factory, QObject *parent)
    : QObject(parent), m_session(std::move(factory)), m_tmpQuery(&m_session),
      m_tmpQuery2(&m_session)
{
    m_tmpQuery.setReadBuffer(5);
    m_tmpQuery2.setReadBuffer(5);
    connect(&m_session, &TOracleSession::afterLogOn, this, &TAppContext::afterLogOn);
    g_instance = this;
}

TAppContext::~TAppContext()
{
    if (g_instance == this)
        g_instance = nullptr;
    m_tmpQuery.setSession(nullptr);
    m_tmpQuery2.setSession(nullptr);
}

TAppContext *TAppContext::instance()
{
    return g_instance;
}

void TAppContext::afterLogOn()
{
    if (!m_session.connected())
        return;
    m_serverVersion = m_session.serverVersion().left(255);
    m_isOracle8 = m_serverVersion.toUpper().contains(QLatin1String("ORACLE8"));
    emit loggedOn();
}

QString TAppContext::QueryValue(const QString &sql)
{
    m_tmpQuery.close();
    m_tmpQuery.sql().clear();
    m_tmpQuery.sql().append(sql);
    m_tmpQuery.execute();
    QString value;
    if (!m_tmpQuery.eof() && m_tmpQuery.fieldCount() > 0)
        value = m_tmpQuery.fieldAsString(0);
    m_tmpQuery.close();
    return value;
}

void TAppContext::QueryList(QStringList &list, const QString &sql)
{
    m_tmpQuery.close();
    m_tmpQuery.sql().clear();
    m_tmpQuery.sql().append(sql.left(255));
    m_tmpQuery.execute();
    list.clear();
    while (!m_tmpQuery.eof()) {
        list.append(m_tmpQuery.fieldCount() > 0 ? m_tmpQuery.fieldAsString(0) : QString());
        m_tmpQuery.next();
    }
    m_tmpQuery.close();
}

void TAppContext::SetExportDataSet(TOracleDataSet *dataSet)
{
    m_exportDataSet = dataSet;
    emit exportDataSetChanged(dataSet);
}
