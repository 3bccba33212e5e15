/*
 * Builds a tree of database objects for the schema in m_schema and fills it lazily. The root gets
 * category folders, each holding an empty placeholder child; expanding a node that is not yet
 * listed deletes that placeholder, and listNode decides from the captions on the path and the
 * depth whether to list dictionary rows or add fixed sub-folders. Each listed object gets a
 * TExplorerObject owned by m_objects and pointed to by its node's data, and sub-folders find their
 * object through ownerOf on the parent node. Rebuilding deletes the nodes before clearing the
 * objects they point to.
 */
#include "tobjecttree.h"

#include "sqltext.h"
#include "tappcontext.h"

namespace {

// These captions serve both as folder names and as the keys listNode matches paths against, so
// renaming one changes which branch runs.
const QString kTables = QStringLiteral("Tables");
const QString kSequences = QStringLiteral("Sequences");
const QString kSynonyms = QStringLiteral("Synonyms");
const QString kTableSpaces = QStringLiteral("Table Spaces");
const QString kReferences = QStringLiteral("References");
const QString kReferencedBy = QStringLiteral("Referenced by");
const QString kColumns = QStringLiteral("Columns");
const QString kTriggers = QStringLiteral("Triggers");
const QString kIndexes = QStringLiteral("Indexes");

// Categories whose objects have both dependency folders, with the kind word they list.
const QList<QPair<QString, QString>> &codeCategories()
{
    // Each of these gets a References folder and a Referenced by folder, and lists the objects of
    // the paired kind word.
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("Views"), QStringLiteral("VIEW")},
        {QStringLiteral("Functions"), QStringLiteral("FUNCTION")},
        {QStringLiteral("Procedures"), QStringLiteral("PROCEDURE")},
        {QStringLiteral("Packages"), QStringLiteral("PACKAGE")},
        {QStringLiteral("Types"), QStringLiteral("TYPE")}};
    return list;
}

const QList<QPair<QString, QString>> &bodyCategories()
{
    // Body categories get only References, because listNode offers Referenced by only when the
    // body kind is empty.
    static const QList<QPair<QString, QString>> list{
        {QStringLiteral("Package bodies"), QStringLiteral("PACKAGE BODY")},
        {QStringLiteral("Type bodies"), QStringLiteral("TYPE BODY")}};
    return list;
}

// Returns an empty string when the caption is not in the list.
QString kindOf(const QList<QPair<QString, QString>> &list, const QString &caption)
{
    for (const auto &p : list)
        if (p.first == caption)
            return p.second;
    return {};
}

// The constraint folders of a table and the constraint type letter each lists.
QString constraintLetter(const QString &folder)
{
    // An empty result tells listNode that the folder is not a constraint folder.
    if (folder == QLatin1String("Primary key"))
        return QStringLiteral("P");
    if (folder == QLatin1String("Unique keys"))
        return QStringLiteral("U");
    if (folder == QLatin1String("Foreign keys"))
        return QStringLiteral("R");
    if (folder == QLatin1String("Check constraints"))
        return QStringLiteral("C");
    return {};
}

QString constraintKind(const QString &letter)
{
    // Any letter other than C, P or R, U included, gives UNIQUE KEY.
    if (letter == QLatin1String("C"))
        return QStringLiteral("CHECK CONSTRAINT");
    if (letter == QLatin1String("P"))
        return QStringLiteral("PRIMARY KEY");
    if (letter == QLatin1String("R"))
        return QStringLiteral("FOREIGN KEY");
    return QStringLiteral("UNIQUE KEY");
}

// A sub-folder's object is the one on its parent node. The throw reaches BrowserExpanding's catch,
// which leaves the folder partly listed.
TExplorerObject *ownerOf(TBrowserNode *folder)
{
    TBrowserNode *p = folder->parent();
    if (!p || !p->data)
        throw std::runtime_error("The folder belongs to no object");
    return p->data;
}

} // namespace

// Both queries use bind variables on OracleSession1 and are prepared once. ListConstraints sets
// the variables and executes on each call.
TObjectTree::TObjectTree(TAppContext *context)
    : m_context(context), ConstraintQuery(context->OracleSession1()),
      ForeignKeyQuery(context->OracleSession1())
{
    ConstraintQuery.sql() = QStringList{QStringLiteral("select constraint_name"),
                                        QStringLiteral("from all_constraints"),
                                        QStringLiteral("where table_name = :table_name"),
                                        QStringLiteral("and owner = :owner"),
                                        QStringLiteral("and constraint_type = :constraint_type"),
                                        QStringLiteral("order by constraint_name")};
    // Joins each foreign key to the key it references, so the caption can show the referenced
    // table.
    ForeignKeyQuery.sql() =
        QStringList{QStringLiteral("select c2.table_name r_table_name, c1.constraint_name"),
                    QStringLiteral("from all_constraints c1, all_constraints c2"),
                    QStringLiteral("where c1.table_name = :table_name"),
                    QStringLiteral("and c1.owner = :owner"),
                    QStringLiteral("and c1.constraint_type = :constraint_type"),
                    QStringLiteral("and c2.owner = c1.r_owner"),
                    QStringLiteral("and c2.constraint_name = c1.r_constraint_name"),
                    QStringLiteral("and c2.constraint_type in ('P', 'U')"),
                    QStringLiteral("order by c2.table_name, c1.constraint_name")};
}

// Returns the position of the upper-cased logon user in the sorted list, or -1 when that user is
// absent.
int TObjectTree::LoadSchemaList(TAppContext *context, QStringList &schemas,
                                const QString &logonUser)
{
    context->QueryList(schemas, QStringLiteral("SELECT USERNAME FROM ALL_USERS ORDER BY USERNAME"));
    return int(schemas.indexOf(logonUser.toUpper()));
}

const QStringList &TObjectTree::categoryCaptions()
{
    static const QStringList list{kTables,
                                  QStringLiteral("Views"),
                                  kSequences,
                                  QStringLiteral("Functions"),
                                  QStringLiteral("Procedures"),
                                  QStringLiteral("Packages"),
                                  QStringLiteral("Package bodies"),
                                  QStringLiteral("Types"),
                                  QStringLiteral("Type bodies"),
                                  kSynonyms,
                                  kTableSpaces};
    return list;
}

// Deletes the nodes before clearing m_objects, so no node is left pointing at a freed object.
void TObjectTree::BuildCategoryTree()
{
    m_root.deleteChildren();
    AddFolders(&m_root, categoryCaptions());
    m_objects.clear();
}

// The empty child makes a folder expandable; expanding it replaces that child with the real list.
void TObjectTree::AddFolders(TBrowserNode *parent, const QStringList &captions)
{
    for (const QString &c : captions) {
        TBrowserNode *folder = parent->addChild(c);
        folder->imageIndex = 0;
        folder->addChild(QString());
    }
}

// Only key 116 rebuilds the tree and returns true. Every other key returns false and changes
// nothing.
bool TObjectTree::BrowserKeyDown(int key)
{
    if (key != 116)
        return false;
    BuildCategoryTree();
    return true;
}

// A null node, or one for which isUnlisted() is false, is left alone; the method returns true
// either way.
bool TObjectTree::BrowserExpanding(TBrowserNode *node)
{
    if (!node || !node->isUnlisted())
        return true;
    // The placeholder is deleted before listing, so a failed listing does not leave it behind.
    node->deleteChildren();
    try {
        listNode(node);
    } catch (...) {
        // A read for display: what was listed before the failure stays, and the node is not
        // listed again until the tree is rebuilt.
    }
    return true;
}

// path holds the captions from the category folder down to the node, and level is its depth, 0 for
// a category. Example: Tables > T1 > Foreign keys > "T2  (FK1)" > Columns gives level 4, with p0
// Tables, p2 Foreign keys and p4 Columns. value() gives empty strings past the end.
void TObjectTree::listNode(TBrowserNode *node)
{
    QStringList path;
    for (TBrowserNode *n = node; n && n != &m_root; n = n->parent())
        path.prepend(n->caption);
    const int level = int(path.size()) - 1;
    const QString p0 = path.value(0), p2 = path.value(2), p4 = path.value(4);

    if (p0 == kTables) {
        switch (level) {
        case 0:
            ListSchemaObjects(node, QStringLiteral("TABLE"));
            return;
        case 1:
            // A table node gets its nine sub-folders, each with a placeholder.
            AddFolders(node, {QStringLiteral("Primary key"), QStringLiteral("Unique keys"),
                              QStringLiteral("Foreign keys"), QStringLiteral("Check constraints"),
                              kTriggers, kIndexes, QStringLiteral("Foreign key references"),
                              kReferencedBy, QStringLiteral("Grants")});
            return;
        default:
            break;
        }
        // Level 2 is a constraint folder, level 3 a single constraint, which gets a Columns
        // folder, and level 4 that Columns folder.
        const QString letter = constraintLetter(p2);
        if (!letter.isEmpty()) {
            if (level == 2)
                ListConstraints(node, letter);
            else if (level == 3)
                AddFolders(node, {kColumns});
            else if (level == 4 && p4 == kColumns)
                ListConstraintColumns(node);
        } else if (p2 == kTriggers) {
            if (level == 2)
                ListTriggers(node);
            else if (level == 3)
                AddFolders(node, {kReferences});
            else if (level == 4 && p4 == kReferences)
                ListReferences(node);
        } else if (p2 == kIndexes) {
            if (level == 2)
                ListIndexes(node);
            else if (level == 3)
                AddFolders(node, {kColumns});
            else if (level == 4 && p4 == kColumns)
                ListIndexColumns(node);
        } else if (p2 == QLatin1String("Grants")) {
            if (level == 2)
                ListGrants(node);
        } else if (p2 == QLatin1String("Foreign key references")) {
            // Their items get no placeholder, so only the folder at level 2 is ever expanded here.
            ListForeignKeyReferences(node);
        } else if (p2 == kReferencedBy) {
            ListReferencedBy(node);
        }
        return;
    }

    const QString codeKind = kindOf(codeCategories(), p0);
    const QString bodyKind = kindOf(bodyCategories(), p0);
    // Sequences get only Referenced by, bodies only References, and the other kinds both.
    if (!codeKind.isEmpty() || !bodyKind.isEmpty() || p0 == kSequences) {
        const QString kind = !codeKind.isEmpty()   ? codeKind
                             : !bodyKind.isEmpty() ? bodyKind
                                                   : QStringLiteral("SEQUENCE");
        const bool references = p0 != kSequences;
        const bool referencedBy = bodyKind.isEmpty();
        if (level == 0) {
            ListSchemaObjects(node, kind);
        } else if (level == 1) {
            QStringList folders;
            if (references)
                folders << kReferences;
            if (referencedBy)
                folders << kReferencedBy;
            AddFolders(node, folders);
        } else if (references && p2 == kReferences) {
            ListReferences(node);
        } else if (referencedBy && p2 == kReferencedBy) {
            ListReferencedBy(node);
        }
        return;
    }

    if (p0 == kSynonyms) {
        // A synonym has no sub-folders: expanding it only removes its placeholder.
        if (level == 0)
            ListSchemaObjects(node, QStringLiteral("SYNONYM"));
        return;
    }

    // Level 1 is one tablespace, which gets three folders; below that the folder's caption picks
    // what to list.
    if (p0 == kTableSpaces) {
        if (level == 0)
            ListTablespaces(node);
        else if (level == 1)
            AddFolders(node, {QStringLiteral("Data Files"), kTables, kIndexes});
        else if (p2 == QLatin1String("Data Files"))
            ListDataFiles(node);
        else if (p2 == kTables)
            ListTablespaceSegments(node, QStringLiteral("TABLE"));
        else if (p2 == kIndexes)
            ListTablespaceSegments(node, QStringLiteral("INDEX"));
    }
}

// node->data points to an object owned by m_objects through a unique_ptr, so its address survives
// later growth of m_objects.
TExplorerObject *TObjectTree::addObject(TBrowserNode *node, const QString &type,
                                        const QString &owner, const QString &name,
                                        TExplorerObject *parentObject)
{
    auto object = std::make_unique<TExplorerObject>();
    object->ObjectType = type;
    object->Owner = owner;
    object->ObjectName = name;
    object->ParentObject = parentObject;
    object->Node = node;
    node->data = object.get();
    m_objects.push_back(std::move(object));
    return m_objects.back().get();
}

TBrowserNode *TObjectTree::addItem(TBrowserNode *folder, const QString &caption, int image)
{
    TBrowserNode *item = folder->addChild(caption);
    item->imageIndex = image;
    return item;
}

// The synonym branch lists synonyms whose target owner is the schema, reports a fixed status of
// VALID, and stores the synonym's name with the target's owner. Other kinds list the schema's own
// objects of that type. Valid items get image 2, others 3, and each item gets a placeholder.
void TObjectTree::ListSchemaObjects(TBrowserNode *folder, const QString &kind)
{
    folder->imageIndex = 1;
    TOracleQuery *q = m_context->TMPQuery();
    const QString schema = sqlText(m_schema);
    if (kind == QLatin1String("SYNONYM")) {
        runLines(q, {QStringLiteral("select distinct s.synonym_name, s.table_name object_name, "
                                    "s.table_owner object_owner, 'VALID' status"),
                     QStringLiteral("from all_synonyms s where s.table_owner = '%1'").arg(schema)});
    } else {
        runLines(
            q, {QStringLiteral("select object_name synonym_name, object_name, owner object_owner, "
                               "status from all_objects"),
                QStringLiteral("where owner = '%1' and object_type = '%2' order by 1")
                    .arg(schema, sqlText(kind))});
    }
    const bool synonym = kind == QLatin1String("SYNONYM");
    for (; !q->eof(); q->next()) {
        const QString caption = q->field(QStringLiteral("synonym_name"));
        const bool valid = q->field(QStringLiteral("status")) == QLatin1String("VALID");
        TBrowserNode *item = folder->addChild(caption);
        addObject(item, kind, q->field(QStringLiteral("object_owner")),
                  synonym ? caption : q->field(QStringLiteral("object_name")), nullptr);
        item->imageIndex = valid ? 2 : 3;
        item->addChild(QString());
    }
}

void TObjectTree::ListConstraints(TBrowserNode *folder, const QString &typeLetter)
{
    folder->imageIndex = 1;
    TExplorerObject *table = ownerOf(folder);
    const bool foreign = typeLetter == QLatin1String("R");
    // close() comes before the bind variables are reset, so the query runs again with the new
    // values.
    TOracleQuery *q = foreign ? &ForeignKeyQuery : &ConstraintQuery;
    q->close();
    q->setVariable(QStringLiteral("table_name"), table->ObjectName);
    q->setVariable(QStringLiteral("owner"), table->Owner);
    q->setVariable(QStringLiteral("constraint_type"), typeLetter);
    q->execute();
    const QString kind = constraintKind(typeLetter);
    for (; !q->eof(); q->next()) {
        const QString name = q->field(QStringLiteral("constraint_name"));
        // A foreign key's caption is "REFERENCED_TABLE  (CONSTRAINT)"; other kinds show the bare
        // name.
        const QString caption =
            foreign ? q->field(QStringLiteral("r_table_name")) + QLatin1String("  (") + name + u')'
                    : name;
        TBrowserNode *item = folder->addChild(caption);
        addObject(item, kind, table->Owner, name, table);
        item->imageIndex = 2;
        item->addChild(QString());
    }
}

void TObjectTree::ListConstraintColumns(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TExplorerObject *constraint = ownerOf(folder);
    // The folder is the Columns folder under a constraint node; the constraint's parent object is
    // the table.
    TExplorerObject *table = constraint->ParentObject;
    if (!table)
        throw std::runtime_error("The constraint belongs to no table");
    TOracleQuery *q = m_context->TMPQuery();
    runLines(q, {QStringLiteral("select column_name from all_cons_columns"),
                 QStringLiteral("where owner = '%1'").arg(sqlText(table->Owner)),
                 QStringLiteral("and table_name = '%1'").arg(sqlText(table->ObjectName)),
                 QStringLiteral("and constraint_name = '%1'").arg(sqlText(constraint->ObjectName)),
                 QStringLiteral("order by position")});
    for (; !q->eof(); q->next()) {
        const QString column = q->field(QStringLiteral("column_name"));
        TBrowserNode *item = addItem(folder, column, 2);
        addObject(item, QStringLiteral("CONSTRAINT COLUMN"), table->Owner, column, table);
    }
}

void TObjectTree::ListTriggers(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TExplorerObject *table = ownerOf(folder);
    // The status of each trigger is read on TMPQuery while these rows are walked.
    TOracleQuery *q = m_context->TMPQuery2();
    runLines(q,
             {QStringLiteral("select t.owner trigger_owner, t.trigger_name from all_triggers t "),
              QStringLiteral("where t.table_name = '%1'").arg(sqlText(table->ObjectName)),
              QStringLiteral("and t.table_owner = '%1'").arg(sqlText(table->Owner)),
              QStringLiteral("order by trigger_name")});
    for (; !q->eof(); q->next()) {
        const QString name = q->field(QStringLiteral("trigger_name"));
        TBrowserNode *item = folder->addChild(name);
        TExplorerObject *trigger =
            addObject(item, QStringLiteral("TRIGGER"), q->field(QStringLiteral("trigger_owner")),
                      name, table);
        // IsTriggerEnabled runs its own query through QueryValue for each row.
        item->imageIndex = IsTriggerEnabled(*trigger) ? 2 : 3;
        item->addChild(QString());
    }
}

bool TObjectTree::IsTriggerEnabled(const TExplorerObject &trigger)
{
    // Any status other than ENABLED, or none at all, counts as disabled.
    return m_context->QueryValue(QStringLiteral("SELECT STATUS FROM ALL_TRIGGERS WHERE OWNER = '") +
                                 sqlText(trigger.Owner) + QStringLiteral("' AND TRIGGER_NAME = '") +
                                 sqlText(trigger.ObjectName) + u'\'') == QLatin1String("ENABLED");
}

void TObjectTree::ListIndexes(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TExplorerObject *table = ownerOf(folder);
    TOracleQuery *q = m_context->TMPQuery();
    // The index owner comes from the row and can differ from the table's owner; ListIndexColumns
    // filters by both.
    runLines(q, {QStringLiteral("select owner, index_name from all_indexes"),
                 QStringLiteral("where table_name = '%1'").arg(sqlText(table->ObjectName)),
                 QStringLiteral("and table_owner = '%1'").arg(sqlText(table->Owner)),
                 QStringLiteral("order by index_name")});
    for (; !q->eof(); q->next()) {
        const QString name = q->field(QStringLiteral("index_name"));
        TBrowserNode *item = addItem(folder, name, 2);
        addObject(item, QStringLiteral("INDEX"), q->field(QStringLiteral("owner")), name, table);
        item->addChild(QString());
    }
}

void TObjectTree::ListIndexColumns(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TExplorerObject *index = ownerOf(folder);
    TExplorerObject *table = index->ParentObject;
    if (!table)
        throw std::runtime_error("The index belongs to no table");
    // Leaf items get no placeholder.
    TOracleQuery *q = m_context->TMPQuery();
    runLines(q, {QStringLiteral("select column_name from all_ind_columns"),
                 QStringLiteral("where table_owner = '%1'").arg(sqlText(table->Owner)),
                 QStringLiteral("and table_name = '%1'").arg(sqlText(table->ObjectName)),
                 QStringLiteral("and index_owner = '%1'").arg(sqlText(index->Owner)),
                 QStringLiteral("and index_name = '%1'").arg(sqlText(index->ObjectName)),
                 QStringLiteral("order by column_position")});
    for (; !q->eof(); q->next()) {
        const QString column = q->field(QStringLiteral("column_name"));
        TBrowserNode *item = addItem(folder, column, 2);
        addObject(item, QStringLiteral("INDEX COLUMN"), index->Owner, column, table);
    }
}

void TObjectTree::ListForeignKeyReferences(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TExplorerObject *table = ownerOf(folder);
    TOracleQuery *q = m_context->TMPQuery();
    // Lists other tables' foreign keys that point at any primary or unique key of this table. The
    // items get no TExplorerObject, so their data stays unset.
    runLines(q, {QStringLiteral("select table_name, constraint_name from all_constraints"),
                 QStringLiteral("where r_owner = '%1'").arg(sqlText(table->Owner)),
                 QStringLiteral("and constraint_type = 'R'"),
                 QStringLiteral("and r_constraint_name in"), QStringLiteral(" ("),
                 QStringLiteral("   select constraint_name from all_constraints"),
                 QStringLiteral("   where constraint_type in ('P', 'U')"),
                 QStringLiteral("   and table_name = '%1'").arg(sqlText(table->ObjectName)),
                 QStringLiteral("   and owner = '%1'").arg(sqlText(table->Owner)),
                 QStringLiteral(" )"), QStringLiteral("order by table_name, constraint_name")});
    for (; !q->eof(); q->next())
        addItem(folder,
                q->field(QStringLiteral("table_name")) + QLatin1String("  (") +
                    q->field(QStringLiteral("constraint_name")) + u')',
                2);
}

void TObjectTree::ListGrants(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TExplorerObject *table = ownerOf(folder);
    TOracleQuery *q = m_context->TMPQuery();
    // The item's object stores the grantor as its name.
    runLines(q, {QStringLiteral("SELECT * FROM ALL_TAB_PRIVS_MADE"),
                 QStringLiteral("WHERE OWNER = '%1'").arg(sqlText(table->Owner)),
                 QStringLiteral("AND TABLE_NAME = '%1'").arg(sqlText(table->ObjectName))});
    for (; !q->eof(); q->next()) {
        const QString grantor = q->field(QStringLiteral("GRANTOR"));
        TBrowserNode *item =
            addItem(folder,
                    q->field(QStringLiteral("PRIVILEGE")) + QLatin1String(" granted to ") +
                        q->field(QStringLiteral("GRANTEE")) + QLatin1String(" by ") + grantor,
                    2);
        addObject(item, QStringLiteral("GRANTS"), table->Owner, grantor, table);
    }
}

void TObjectTree::ListReferences(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TExplorerObject *o = ownerOf(folder);
    TOracleQuery *q = m_context->TMPQuery();
    // ObjectType is used as the dependency type, for example PACKAGE BODY, so the object's kind
    // must be spelled as the dictionary spells it. The items are leaves with no parent object.
    runLines(
        q,
        {QStringLiteral("select distinct referenced_type, referenced_owner, referenced_name "
                        "from all_dependencies"),
         QStringLiteral("where owner = '%1'").arg(sqlText(o->Owner)),
         QStringLiteral("and name = '%1'").arg(sqlText(o->ObjectName)),
         QStringLiteral("and type = '%1'").arg(sqlText(o->ObjectType)),
         QStringLiteral("and referenced_type in ('TABLE', 'VIEW', 'FUNCTION', 'PROCEDURE',"),
         QStringLiteral(" 'PACKAGE', 'PACKAGE BODY', 'SEQUENCE', 'TRIGGER', 'TYPE', 'TYPE BODY')"),
         QStringLiteral("order by referenced_type, referenced_owner, referenced_name")});
    for (; !q->eof(); q->next()) {
        const QString type = q->field(QStringLiteral("referenced_type"));
        const QString owner = q->field(QStringLiteral("referenced_owner"));
        const QString name = q->field(QStringLiteral("referenced_name"));
        TBrowserNode *item = addItem(folder, type + u' ' + OwnerPrefix(owner) + name, 2);
        addObject(item, type, owner, name, nullptr);
    }
}

void TObjectTree::ListReferencedBy(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TExplorerObject *o = ownerOf(folder);
    TOracleQuery *q = m_context->TMPQuery();
    // The reverse of ListReferences: the objects that depend on this one, of every type.
    runLines(q, {QStringLiteral("select distinct type, owner, name from all_dependencies"),
                 QStringLiteral("where referenced_owner = '%1'").arg(sqlText(o->Owner)),
                 QStringLiteral("and referenced_name = '%1'").arg(sqlText(o->ObjectName)),
                 QStringLiteral("and referenced_type = '%1'").arg(sqlText(o->ObjectType)),
                 QStringLiteral("order by type, owner, name")});
    for (; !q->eof(); q->next()) {
        const QString type = q->field(QStringLiteral("type"));
        const QString owner = q->field(QStringLiteral("owner"));
        const QString name = q->field(QStringLiteral("name"));
        TBrowserNode *item = addItem(folder, type + u' ' + OwnerPrefix(owner) + name, 2);
        addObject(item, type, owner, name, nullptr);
    }
}

void TObjectTree::ListTablespaces(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TOracleQuery *q = m_context->TMPQuery();
    // Tablespaces have no owner, so the object's owner is empty.
    runLines(q, {QStringLiteral("select tablespace_name from dba_tablespaces")});
    for (; !q->eof(); q->next()) {
        const QString name = q->field(QStringLiteral("tablespace_name"));
        TBrowserNode *item = addItem(folder, name, 2);
        addObject(item, QStringLiteral("TABLESPACE"), QString(), name, nullptr);
        item->addChild(QString());
    }
}

void TObjectTree::ListDataFiles(TBrowserNode *folder)
{
    folder->imageIndex = 1;
    TExplorerObject *tablespace = ownerOf(folder);
    TOracleQuery *q = m_context->TMPQuery();
    runLines(q,
             {QStringLiteral("select file_name from dba_data_files"),
              QStringLiteral("where tablespace_name = '%1'").arg(sqlText(tablespace->ObjectName))});
    for (; !q->eof(); q->next()) {
        const QString name = q->field(QStringLiteral("file_name"));
        TBrowserNode *item = addItem(folder, name, 2);
        addObject(item, QStringLiteral("DATAFILE"), QString(), name, tablespace);
    }
}

void TObjectTree::ListTablespaceSegments(TBrowserNode *folder, const QString &word)
{
    folder->imageIndex = 1;
    TExplorerObject *tablespace = ownerOf(folder);
    TOracleQuery *q = m_context->TMPQuery();
    // word picks the view, TABLE or INDEX; both select owner and name, read by position below.
    runLines(q, {word == QLatin1String("TABLE")
                     ? QStringLiteral("select owner, table_name from all_tables")
                     : QStringLiteral("select owner, index_name from all_indexes"),
                 QStringLiteral("where tablespace_name = '%1' order by 2")
                     .arg(sqlText(tablespace->ObjectName))});
    for (; !q->eof(); q->next()) {
        const QString owner = q->field(0);
        const QString name = q->field(1);
        // Selectable for their DDL and data, but not expandable: no placeholder.
        TBrowserNode *item = addItem(folder, owner + u'.' + name, 2);
        addObject(item, word, owner, name, nullptr);
    }
}

QString TObjectTree::OwnerPrefix(const QString &owner) const
{
    // Example: with m_schema APP, owner app gives an empty prefix and owner SYS gives "SYS.".
    if (owner.compare(m_schema, Qt::CaseInsensitive) == 0)
        return {};
    return owner + u'.';
}
