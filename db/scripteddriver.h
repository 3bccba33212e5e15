#pragma once

#include "dbdriver.h"

#include <QHash>
#include <QMutex>
#include <QStringList>
#include <QVariantList>
#include <QWaitCondition>

// A driver for unit tests: a test says which rows a given SQL text returns (or which error it
// raises), runs the code under test, then reads back every SQL text and bind value that was
// sent, in order. Statements the script does not know succeed with no rows.
class ScriptedDatabase
{
public:
    struct Call
    {
        QString sql;
        QList<DbBind> binds;
    };

    // The rows a query returns. A null QVariant is NULL.
    void addQuery(const QString &sql, const QList<DbColumn> &columns,
                  const QList<QVariantList> &rows);
    // Columns by name, all of text type.
    void addQuery(const QString &sql, const QStringList &columns, const QList<QVariantList> &rows);
    // A query whose rows stop coming: after the rows, the next fetch raises fetchError, as when
    // the connection is lost half-way through a result.
    void addBrokenQuery(const QString &sql, const QList<DbColumn> &columns,
                        const QList<QVariantList> &rows, const QString &fetchError);
    void addCommand(const QString &sql, qint64 rowsProcessed, int warningFlags = 0);
    void addError(const QString &sql, const QString &message);
    // Forgets what the text was set to answer, so that a test can answer it anew.
    void clearResponses(const QString &sql);
    // A query that runs until its session is cancelled, as a long statement that the user stops:
    // its execution waits for the cancel and then raises Oracle's cancel error. A cancel that
    // comes while the connection runs nothing is ignored, as a server ignores it.
    void addHeldQuery(const QString &sql);
    // A query whose rows stop coming until its session is cancelled, as a result the server is
    // slow to produce: after the rows, the next fetch waits for the cancel and then raises
    // Oracle's cancel error.
    void addHeldFetchQuery(const QString &sql, const QList<DbColumn> &columns,
                           const QList<QVariantList> &rows);
    // Waits up to ms milliseconds until a held query is waiting for its cancel; false if none.
    bool waitForHeld(int ms = 10000);
    // The cancel requests that reached the database, whether a statement was running or not.
    int cancelRequests() const;
    // The next logon fails with this text; calls queue up, one failure per logon.
    void failNextLogon(const QString &message);
    // Lines DBMS_OUTPUT.GET_LINE hands out, in order.
    void addOutputLine(const QString &line);
    void setAliases(const QStringList &aliases);
    // A table whose rows data sets may write back; name is "TABLE" or "SCHEMA.TABLE" as the
    // query names it.
    void addTable(const QString &name, const QList<DbTableColumn> &columns);

    QList<Call> calls() const;
    QStringList sqlTexts() const;
    void clearCalls();
    // The logons made: user, password, database.
    QList<QStringList> logons() const;

    DbConnectionFactory factory();

private:
    friend class ScriptedConnection;
    friend class ScriptedCanceller;
    struct Response
    {
        QList<DbColumn> columns;
        QList<QVariantList> rows;
        bool isQuery = false;
        qint64 rowsProcessed = 0;
        int warningFlags = 0;
        QString error;
        QString fetchError;
        bool held = false;
        bool heldFetch = false;
    };
    Response respond(const QString &sql, const QList<DbBind> &binds);

    mutable QMutex m_mutex;
    QWaitCondition m_heldChanged;
    int m_heldWaiting = 0;
    int m_cancels = 0;
    QHash<QString, QList<Response>> m_responses;
    QList<Call> m_calls;
    QList<QStringList> m_logons;
    QStringList m_logonErrors;
    QStringList m_output;
    QStringList m_aliases;
    QHash<QString, QList<DbTableColumn>> m_tables;
};
