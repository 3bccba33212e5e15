#pragma once

#include "dbdriver.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

class TOracleSession;
class TOracleQuery;

// Rows for grids: the rows read so far are kept (a grid scrolls back), further rows are fetched
// a read buffer at a time as they are needed, or all at open when queryAllRecords is on.
class TOracleDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TOracleDataSet(TOracleSession *session = nullptr, QObject *parent = nullptr);
    ~TOracleDataSet() override;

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
    QString fieldAsString(const QString &name) const;
    QString fieldByName(const QString &name) const { return fieldAsString(name); }
    double fieldAsFloat(int i) const;
    bool fieldIsNull(int i) const;
    // Any row read so far, for item models.
    QString value(int row, int column) const;
    bool isNull(int row, int column) const;

    // The detail re-runs, with its variables named detailFields set from the master's fields,
    // whenever the master moves to another row or opens.
    void setMaster(TOracleDataSet *master, const QStringList &masterFields,
                   const QStringList &detailFields);

    // While disabled, moving between rows does not tell the views (nor the details).
    void disableControls() { ++m_disabled; }
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

signals:
    void afterOpen();
    void afterClose();
    // Rows [first, last] were appended by a fetch.
    void rowsFetched(int first, int last);
    // The current row moved (not sent while controls are disabled).
    void currentRowChanged(int row);

private:
    struct Cell
    {
        QString text;
        bool null = true;
    };
    using Row = QList<Cell>;

    void appendBlock(const DbRowBlock &block);
    const Cell &cell(int row, int column) const;
    void setCurrent(int row);
    void masterMoved();

    QPointer<TOracleSession> m_session;
    QStringList m_sql;
    QList<DbBind> m_binds;
    int m_readBuffer = 25;
    bool m_queryAllRecords = true;
    std::unique_ptr<DbCursor> m_cursor;
    int m_generation = 0;
    QList<DbColumn> m_columns;
    QList<Row> m_rows;
    bool m_active = false;
    bool m_allFetched = true;
    int m_current = 0;
    bool m_eof = true;
    bool m_bof = true;
    int m_disabled = 0;
    bool m_movedWhileDisabled = false;
    QPointer<TOracleDataSet> m_master;
    QStringList m_masterFields, m_detailFields;
    QMetaObject::Connection m_masterMoved, m_masterOpened;
};
