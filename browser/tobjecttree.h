#pragma once

#include "tbrowsernode.h"
#include "texplorerobject.h"
#include "toraclequery.h"

#include <QStringList>

#include <memory>
#include <vector>

class TAppContext;

// The schema browser's object tree: eleven category folders whose children are read from the
// data dictionary the first time a node is expanded. A window shows root()'s children in its
// tree control, calls BrowserExpanding before a node opens and mirrors the node's new children.
class TObjectTree
{
public:
    explicit TObjectTree(TAppContext *context);

    // The schema list of the window's combo box and the entry to select: the logon user's name
    // in upper case, or -1 when ALL_USERS does not hold it.
    static int LoadSchemaList(TAppContext *context, QStringList &schemas, const QString &logonUser);

    // The schema whose objects are listed (the combo box's text).
    QString schema() const { return m_schema; }
    void setSchema(const QString &schema) { m_schema = schema; }

    TBrowserNode *root() { return &m_root; }
    const std::vector<std::unique_ptr<TExplorerObject>> &ExplorerObjects() const
    {
        return m_objects;
    }

    void BuildCategoryTree();
    void AddFolders(TBrowserNode *parent, const QStringList &captions);
    // Lists the node's children when its first child is a placeholder; a failing read is
    // swallowed and leaves what was listed so far. Expansion is always allowed.
    bool BrowserExpanding(TBrowserNode *node);
    // F5 rebuilds the tree; true when the key was handled.
    bool BrowserKeyDown(int key);

    void ListSchemaObjects(TBrowserNode *folder, const QString &kind);
    void ListConstraints(TBrowserNode *folder, const QString &typeLetter);
    void ListConstraintColumns(TBrowserNode *folder);
    void ListTriggers(TBrowserNode *folder);
    void ListIndexes(TBrowserNode *folder);
    void ListIndexColumns(TBrowserNode *folder);
    void ListForeignKeyReferences(TBrowserNode *folder);
    void ListGrants(TBrowserNode *folder);
    void ListReferences(TBrowserNode *folder);
    void ListReferencedBy(TBrowserNode *folder);
    void ListTablespaces(TBrowserNode *folder);
    void ListDataFiles(TBrowserNode *folder);
    void ListTablespaceSegments(TBrowserNode *folder, const QString &word);

    QString OwnerPrefix(const QString &owner) const;
    bool IsTriggerEnabled(const TExplorerObject &trigger);

    static const QStringList &categoryCaptions();

private:
    TExplorerObject *addObject(TBrowserNode *node, const QString &type, const QString &owner,
                               const QString &name, TExplorerObject *parentObject);
    TBrowserNode *addItem(TBrowserNode *folder, const QString &caption, int image);
    void listNode(TBrowserNode *node);

    TAppContext *m_context;
    QString m_schema;
    TBrowserNode m_root;
    std::vector<std::unique_ptr<TExplorerObject>> m_objects;
    TOracleQuery ConstraintQuery;
    TOracleQuery ForeignKeyQuery;
};
