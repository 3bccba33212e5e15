/*
 * Holds the application's one session and two scratch queries bound to it, and records the server
 * version after each connected logon. Objects registered with greyWhileBusy are disabled when
 * setSessionBusy gets a window, and only those it disabled are enabled again when it gets null.
 * QueryValue and QueryList borrow the first scratch query, closing it before and after each read.
 */
#include "tappcontext.h"

#include "toracledataset.h"

#include <QAction>
#include <QWidget>

namespace {
// Each constructor sets it; only the destructor of the context it points at clears it, so the
// newest context is the one returned.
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
    // The check ignores case, so a version text such as "Oracle8i Enterprise Edition" sets the
    // flag.
    m_isOracle8 = m_serverVersion.toUpper().contains(QLatin1String("ORACLE8"));
    emit loggedOn();
}

namespace {
bool isEnabled(QObject *o)
{
    if (auto *a = qobject_cast<QAction *>(o))
        return a->isEnabled();
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->isEnabled();
    return false;
}

void setEnabled(QObject *o, bool on)
{
    if (auto *a = qobject_cast<QAction *>(o))
        a->setEnabled(on);
    else if (auto *w = qobject_cast<QWidget *>(o))
        w->setEnabled(on);
}
} // namespace

void TAppContext::greyWhileBusy(QObject *actionOrWidget)
{
    // QPointer entries turn null when their object is destroyed; pruning them keeps the list from
    // filling with dead entries.
    m_greyedWhileBusy.removeAll(nullptr);
    m_greyedWhileBusy.append(actionOrWidget);
    // An object registered while the session is already busy is greyed at once, and remembered
    // only when it was enabled, so it is enabled again when the session is freed.
    if (m_sessionBusy && isEnabled(actionOrWidget)) {
        setEnabled(actionOrWidget, false);
        m_greyedNow.append(actionOrWidget);
    }
}

void TAppContext::setSessionBusy(QWidget *window)
{
    const bool busy = window != nullptr;
    // The window is stored even when the busy state stays the same, so a second busy window
    // replaces the first without greying anything again.
    m_busyWindow = window;
    if (busy == m_sessionBusy)
        return;
    m_sessionBusy = busy;
    if (busy) {
        m_greyedWhileBusy.removeAll(nullptr);
        for (const QPointer<QObject> &o : std::as_const(m_greyedWhileBusy)) {
            // Objects that were already disabled are not remembered, so freeing the session leaves
            // them disabled.
            if (isEnabled(o)) {
                setEnabled(o, false);
                m_greyedNow.append(o);
            }
        }
    } else {
        for (const QPointer<QObject> &o : std::as_const(m_greyedNow))
            if (o)
                setEnabled(o, true);
        m_greyedNow.clear();
    }
    emit sessionBusyChanged(busy);
}

QString TAppContext::QueryValue(const QString &sql)
{
    // The scratch statement may be the worker's: nothing of it is touched while it is.
    m_session.checkUsable();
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
    m_session.checkUsable();
    m_tmpQuery.close();
    m_tmpQuery.sql().clear();
    m_tmpQuery.sql().append(sql.left(255));
    m_tmpQuery.execute();
    list.clear();
    while (!m_tmpQuery.eof()) {
        // A row with no column still adds an empty string, so the list has one entry per row.
        list.append(m_tmpQuery.fieldCount() > 0 ? m_tmpQuery.fieldAsString(0) : QString());
        m_tmpQuery.next();
    }
    m_tmpQuery.close();
}

void TAppContext::SetExportDataSet(TOracleDataSet *dataSet)
{
    // The field is a QPointer, so it reads null once the data set is destroyed.
    m_exportDataSet = dataSet;
    emit exportDataSetChanged(dataSet);
}
