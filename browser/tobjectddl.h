#pragma once

#include "texplorerobject.h"

#include <QHash>
#include <QStringList>

class TAppContext;
class TOracleQuery;

// The header of one index: the uniqueness word ("UNIQUE", empty or "BITMAP") and its tablespace.
struct MiscRecord
{
    QString Uniqueness;
    QString Tablespace;
};

// Leading and trailing blanks removed.
QString TrimBlanks(const QString &text);
// A number in general format with at most 15 significant digits: 1E27, 9.22337203685478E18.
QString GeneralFloatText(double value);
// A column's type as CREATE TABLE writes it, from the dictionary's DATA_TYPE, DATA_LENGTH,
// DATA_PRECISION and DATA_SCALE (empty for NULL), with every size the type takes.
QString ColumnType(const QString &type, const QString &length, const QString &precision,
                   const QString &scale);

// The statement that drops the object: a public synonym by its name, any other object by its
// owner and its quoted name, so that names with blanks, lower case or quotes drop as listed.
QString DropStatement(const TExplorerObject &object);

// The statement text that the schema browser's Structure tab shows for the selected object,
// written from the data dictionary as a list of lines. A line may hold line breaks of its own
// when it comes from one dictionary value (a view's query, a trigger's body). Reads for display:
// failures end the step that failed and leave what was written before.
class TObjectDdl
{
public:
    explicit TObjectDdl(TAppContext *context);

    // The Structure text.
    const QStringList &lines() const { return m_lines; }
    // The text as a window's text control or a terminal shows it.
    QString text(const QString &lineBreak = QStringLiteral("\r\n")) const;
    // Empties the text and forgets whose it is, as selecting another node does.
    void clear();

    // The table or view whose text is shown; a table's or view's text is not written again
    // while it is there.
    QString ShownStructureName;
    // The table and view texts are written only while the Structure tab is showing.
    bool StructureTabActive = true;
    // A table's or view's text goes on with what rebuilding it needs beyond its columns and
    // indexes (GetFullDdl).
    bool FullDdl = false;

    // Writes the text of the object by its kind; kinds without a text leave it as it is.
    void ShowObject(const TExplorerObject &object);

    void ShowTableStructure(const QString &owner, const QString &table);
    void GetTable(const QString &owner, const QString &table);
    QString GetTableStorage(const QString &owner, const QString &table);
    void GetIndex(const QString &owner, const QString &index);
    QString GetIndexStorage(const QString &owner, const QString &index);
    // Appends, each as a statement ending in a "/" line, the table's primary and unique keys (on
    // the indexes its text creates), check constraints and foreign keys, its table and column
    // comments, its triggers with the disabled state of each, and its grants; for a view its
    // comments, triggers and grants. Run after the table's text, they make the same dictionary
    // rows again. A part that cannot be read is left out.
    void GetFullDdl(const QString &owner, const QString &name, bool table);

    void GetSequence(const QString &owner, const QString &name);
    void GetSynonym(const QString &name);
    void GetViewDDL(const QString &owner, const QString &view, QStringList &target);
    void GetViewText(const QString &owner, const QString &view);
    // A materialized view's statement, its query as the server keeps it.
    void GetMaterializedView(const QString &owner, const QString &name);
    // A partitioned table's partitions, each a CREATE TABLE ... PARTITION OF with its bounds.
    void GetPartitions(const QString &owner, const QString &table);
    void GetSourceText(const QString &kind, const QString &owner, const QString &name);
    void GetTablespaceInfo(const QString &name);
    void GetDataFileInfo(const QString &fileName);

    static bool IsStoredCode(const TExplorerObject &object);
    static bool HasSourceText(const TExplorerObject &object);
    static bool IsStoredCodeKind(const QString &kind);

private:
    // The stored text of an object as GetSourceText writes it.
    QStringList sourceText(const QString &kind, const QString &owner, const QString &name);
    QStringList constraintStatements(const QString &owner, const QString &table);
    QStringList commentStatements(const QString &owner, const QString &name);
    QStringList triggerStatements(const QString &owner, const QString &name);
    QStringList grantStatements(const QString &owner, const QString &name);
    // The clauses that take the place of DEFAULT for identity and generated (virtual) columns,
    // by column name.
    QHash<QString, QString> generatedColumns(const QString &owner, const QString &table);
    // INHERITS and the parents of a table that inherits from others, empty for any other.
    QString inheritsClause(const QString &owner, const QString &table);
    // PARTITION BY and the key of a partitioned table, empty for any other.
    QString partitionClause(const QString &owner, const QString &table);
    // A column line's DEFAULT and NOT NULL, from a row of the column query.
    static QString columnTail(TOracleQuery *q);
    // The table statement's end after its column lines: storage, tablespace, "/".
    void finishTable(const QString &owner, const QString &table, const QStringList &columnQuery);
    MiscRecord readIndexHeader(const QString &owner, const QString &index);
    QString storageClause(const QString &view, const QString &nameColumn, const QString &owner,
                          const QString &name, bool table);
    void getRowListing(const QStringList &sql);

    TAppContext *m_context;
    QStringList m_lines;
};
