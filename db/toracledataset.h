#pragma once

#include "datasetrows.h"
#include "dbdriver.h"
#include "toraclesession.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>

enum class TDataSetState { Inactive, Browse, Edit, Insert, Query };

// Rows for grids: the rows read so far are kept (a grid scrolls back), further rows are fetched
// a read buffer at a time as they are needed, or all at open when queryAllRecords is on.
//
// Editing: the rows of a query on one table (no join, group, union or distinct) are written back
// by their row id, which the data set adds to the query it sends; any other query is read-only.
// Query-by-example: enterQuery() shows one blank row whose values become conditions when
// executeQuery() runs the query again; the values are kept for the next time.
class TOracleDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TOracleDataSet(TOracleSession *session = nullptr, QObject *parent = nullptr);
    ~TOracleDataSet() override;
    struct QueryShape; // how a query on one table is built

    TOracleSession *session() const { return m_session; }
    void setSession(TOracleSession *session);

    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines) { m_sql = lines; }
    void setVariable(const QString &name, const QVariant &value);
    void clearVariables();

    int readBuffer() const { return m_readBuffer; }
    void setReadBuffer(int rows) { m_readBuffer = qMax(1, rows); }
    bool queryAllRecords() const { return m_queryAllRecords; }
    void setQueryAllRecords(bool on) { m_queryAllRecords = on; }

    // Runs the query and reads its first read buffer (or all rows). Opening an open data set
    // changes nothing.
    void open();
    void close();
    bool active() const { return m_active; }
    // Runs the query again and stands on the same row number where it can.
    void refresh();

    // Rows read so far; all rows once allFetched().
    int recordCount() const { return int(m_rows.size()); }
    bool allFetched() const { return m_allFetched; }
    // Reads the next read buffer of rows; false when there were none.
    bool fetchMore();
    void fetchAll();

    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    // The current row, from 0; -1 when there is none.
    int recNo() const { return m_rows.isEmpty() ? -1 : m_current; }

    int fieldCount() const { return int(m_columns.size()); }
    const QList<DbColumn> &columns() const { return m_columns; }
    QString fieldName(int i) const;
    int fieldIndex(const QString &name) const;
    TFieldType fieldType(int i) const;
    // Values of the current row; NULL reads as empty text and 0.
    QString fieldAsString(int i) const;
    // The same text in UTF-8 without a copy, for readers of many rows; valid until the rows are
    // fetched further or changed.
    QByteArrayView fieldAsUtf8(int i) const;
    QString fieldAsString(const QString &name) const;
    QString fieldByName(const QString &name) const { return fieldAsString(name); }
    double fieldAsFloat(int i) const;
    bool fieldIsNull(int i) const;
    // Any row read so far, for item models.
    QString value(int row, int column) const;
    bool isNull(int row, int column) const;

    // Editing. Moving to another row posts a pending change first.
    TDataSetState state() const { return m_active ? m_state : TDataSetState::Inactive; }
    // Never writes back when on.
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }
    // Each posted change and deletion is committed at once.
    bool commitOnPost() const { return m_commitOnPost; }
    void setCommitOnPost(bool on) { m_commitOnPost = on; }
    // Editing a row first locks it and checks that no other session changed it.
    bool lockOnEdit() const { return m_lockOnEdit; }
    void setLockOnEdit(bool on) { m_lockOnEdit = on; }
    // NOT NULL columns of the table must have a value before a post.
    bool requiredFields() const { return m_requiredFields; }
    void setRequiredFields(bool on) { m_requiredFields = on; }
    // Open, not read-only, and the rows can be written back.
    bool canModify() const { return m_active && !m_readOnly && m_writable; }
    // The field is a column of the table that the rows are written to.
    bool fieldCanModify(int i) const;
    bool fieldRequired(int i) const;
    // The table rows are written to, schema-qualified when the query names the schema; empty
    // for a read-only query.
    QString updatingTable() const;

    // Each raises EOracleError when the data set cannot be edited or the server refuses.
    void edit();
    // A blank row at the current position.
    void insert();
    // A blank row after the rows read so far.
    void append();
    void setFieldValue(int i, const QVariant &value);
    void setFieldValue(const QString &name, const QVariant &value);
    void post();
    void cancel();
    void deleteRecord();
    // Posts a pending change, or drops an unchanged one.
    void checkBrowseMode();
    bool modified() const { return m_modified; }

    void enterQuery();
    void executeQuery();
    // The example values by field name, as kept for the next query.
    const QHash<QString, QString> &queryValues() const { return m_queryValues; }

    // The detail re-runs, with its variables named detailFields set from the master's fields,
    // whenever the master moves to another row or opens.
    void setMaster(TOracleDataSet *master, const QStringList &masterFields,
                   const QStringList &detailFields);

    // While disabled, moving between rows does not tell the views (nor the details).
    void disableControls() { ++m_disabled; }
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    // Work on the data set from another thread (opening it, reading to its last row, walking
    // it for a transfer): from begin to end its signals are held back and its views are told
    // to show nothing, since the rows change under them; at the end they are told everything
    // at once (all rows, open or closed, the current row, the state). Called on the data set's
    // own thread, around the work.
    void beginWorkElsewhere();
    void endWorkElsewhere();
    bool workingElsewhere() const { return m_workingElsewhere; }

signals:
    // Around work from another thread: views let go of the rows, then read them again.
    void workElsewhereStarted();
    void workElsewhereEnded();
    void afterOpen();
    void afterClose();
    // Rows [first, last] were appended by a fetch.
    void rowsFetched(int first, int last);
    // The current row moved (not sent while controls are disabled).
    void currentRowChanged(int row);
    // All rows change: open, close, refresh, entering and leaving query-by-example.
    void rowsAboutToBeReset();
    void rowsReset();
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    // Values of the row changed (edited, posted, cancelled).
    void rowChanged(int row);
    void stateChanged(TDataSetState state);

private:
    using Row = DataSetRows::Row;
    using Cell = DataSetRows::Cell;
    void appendBlock(const DbRowBlock &block);
    // Raises when there is no such row or field.
    void checkCell(int row, int column) const;
    void setCurrent(int row);
    void masterMoved();
    QString sqlToSend(const QString &sql, bool writable = true);
    void checkWritable() const;
    void setState(TDataSetState state);
    QVariant valueForServer(int field, const Cell &cell) const;
    void takeStored(Row &row, const DbStoredRow &stored);
    void removeRow(int row);
    void insertAt(int row);
    DbConnection &connection() const;

    // Query-by-example conditions: the SQL they were made for and, by field name, the
    // comparison and the value; the binds of the query as last sent.
    struct Condition
    {
        QString op;
        QVariant value;
    };
    QString m_querySql;
    QList<QPair<QString, Condition>> m_queryConditions; // in field order
    QList<DbBind> m_queryBinds;
    QHash<QString, QString> m_queryValues;
    DataSetRows m_queryStash;
    int m_queryStashCurrent = 0;
    // Write-back: the table, how the query names it, and each field's table column (empty for
    // an expression).
    std::unique_ptr<QueryShape> m_shape;
    bool m_writable = false;
    DbTableName m_table;
    QStringList m_fieldColumns;
    QList<bool> m_fieldRequired;
    TDataSetState m_state = TDataSetState::Browse;
    Row m_saved;
    bool m_modified = false;
    bool m_opening = false;
    bool m_reopening = false; // refresh and query-by-example keep the example conditions
    bool m_readOnly = false;
    bool m_commitOnPost = false;
    bool m_lockOnEdit = false;
    bool m_requiredFields = true;

    QPointer<TOracleSession> m_session;
    QStringList m_sql;
    QList<DbBind> m_binds;
    int m_readBuffer = 25;
    bool m_queryAllRecords = true;
    std::unique_ptr<DbCursor> m_cursor;
    int m_generation = 0;
    QList<DbColumn> m_columns;
    DataSetRows m_rows;
    bool m_active = false;
    bool m_allFetched = true;
    int m_current = 0;
    bool m_eof = true;
    bool m_bof = true;
    int m_disabled = 0;
    bool m_workingElsewhere = false;
    bool m_signalsWereBlocked = false;
    bool m_movedWhileDisabled = false;
    QPointer<TOracleDataSet> m_master;
    QStringList m_masterFields, m_detailFields;
    QMetaObject::Connection m_masterMoved, m_masterOpened;
};
