#pragma once

#include "dbdriver.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

class TAppContext;
class TExportFile;
class TOracleQuery;

// The schema export without its window: the table data of the user's schema as INSERT scripts,
// and its grants, views and stored code as script files in one folder. Statements run on the
// context's session; table data and grants on the caller's own statement, so that a million
// rows stream through it block by block and never sit in memory. Errors are raised (the
// server's or the file system's message); a file is put in place only when it is whole, so a
// failure leaves the file it was writing as it was before.
class TSchemaExport
{
public:
    TSchemaExport(TAppContext *context, TOracleQuery *expQuery);

    // Whose objects are exported: the logon user's schema (UserSchema).
    QString Owner;
    // The folder, as the user typed it; it is not checked beforehand.
    QString Directory;
    // Called as a table's rows are written: its name, the bar's range and the position (1 at
    // the start, one more per row, 0 at the end).
    std::function<void(const QString &table, qint64 minimum, qint64 maximum, qint64 position)>
        Progress;

    // Asked before each table and row: when it answers true the export stops there, the table
    // it was writing leaves no file, and WasCancelled is set. It may be asked from a worker.
    std::function<bool()> Cancelled;
    bool WasCancelled = false;
    // What ExportTableData wrote: the tables that got a file, and their rows.
    qint64 TablesWritten = 0;
    qint64 RowsWritten = 0;
    // A table that could not be written, and why (the server's or the file system's message).
    struct TableFailure
    {
        QString table;
        QString reason;
    };

    // One INSERT script per table that has rows, in the order given. A table that cannot be
    // written is added to TableFailures and leaves no file; the others are written all the same.
    // Columns left out (LONG, LONG RAW) are named in Notes.
    void ExportTableData(const QStringList &tables);
    QList<TableFailure> TableFailures;
    QStringList Notes;
    // The failures and notes as lines for the user.
    QStringList Report() const;
    // grants.txt: every grant on the owner's objects, or those on the objects of the entries
    // ("NAME-TYPE", as the grants list shows them).
    void ExportGrants(bool allObjects, const QStringList &entries);
    // views.txt: the statements of the views, in the order given.
    void ExportViews(const QStringList &views);
    // funcs.txt: all functions, then all procedures, then every package followed by its body.
    void ExportStoredCode(bool functions, bool procedures, bool packages);
    // Appends one object's stored source to the list the whole export shares.
    void CollectStoredSource(const QString &kind, const QString &owner, const QString &name,
                             QStringList &list);

    // The schema of the logged-on user's objects: the user's own, or PUBLIC for a login role
    // that has no schema of its name, whose tables PostgreSQL makes in public; the logon name
    // upper-cased when the dictionary does not say.
    static QString UserSchema(TAppContext *context);
    // One GRANT line per run of rows (table name, privilege, grantee) with the same key: table
    // and grantee, or grantee alone.
    static void WriteGrantGroups(TOracleQuery *query, bool keyedByTable, TExportFile &file);
    // Column types whose values are left out of the INSERT scripts, by their dictionary name.
    static bool IsSkippedColumnType(const QString &dataType);
    // The path of a table's script: the table name made safe as a file name, so that the file
    // always lands directly in the folder.
    static QString TableFileName(const QString &directory, const QString &table);
    // A value of the server's text as the INSERT scripts write it: NULL; a number or a date in
    // quotes (ISO dates, which read the same under any regional settings); binary data as
    // HEXTORAW('...'); text in quotes with its quotes doubled, a CR as CHR(13) outside the
    // quotes, so that no editor's or reader's line ends can change it.
    static QString SqlLiteral(TFieldType type, QByteArrayView serverText);

private:
    // What a PostgreSQL table has beyond an Oracle table, as the dictionary tells it.
    struct TableTraits
    {
        // A materialized view, whose rows come from its query.
        bool materialized = false;
        // A table that is not partitioned is read without the rows of tables that inherit
        // from it, which are exported as their own tables.
        bool ownRowsOnly = false;
        // Generated columns, whose values the server computes and refuses to be given.
        QStringList virtualColumns;
        // An identity column GENERATED ALWAYS takes the written values only when told to.
        bool identityAlways = false;
    };
    TableTraits tableTraits(const QString &table);
    // The owner's partitioned tables and materialized views, for tableTraits.
    void readSchemaTraits();
    QHash<QString, QString> m_partitioned; // PARTITIONED of each table
    QStringList m_materialized;
    void exportTable(const QString &table);
    bool cancelled() const { return Cancelled && Cancelled(); }
    QString filePath(const QString &fileName) const;
    // Raises when the session has lost its connection, naming the file that is not written.
    void requireConnection(const QString &fileName) const;

    TAppContext *m_context;
    TOracleQuery *m_expQuery;
};
