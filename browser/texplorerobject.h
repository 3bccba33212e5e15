#pragma once

#include <QString>

class TBrowserNode;

// What a node of the object tree stands for. The records belong to the tree's collection, not to
// the nodes, and are freed only all together when the tree is rebuilt.
struct TExplorerObject
{
    QString ObjectType;
    QString Owner;
    QString ObjectName;
    TExplorerObject *ParentObject = nullptr;
    TBrowserNode *Node = nullptr;
};
