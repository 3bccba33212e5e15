#pragma once

#include <QString>

#include <memory>
#include <vector>

struct TExplorerObject;

// One node of the object tree, independent of any tree control: a caption, an image number, the
// record of the object it shows (none for folders and placeholders) and its children in order.
// A window mirrors these nodes in its tree control.
class TBrowserNode
{
public:
    TBrowserNode() = default;
    TBrowserNode(const TBrowserNode &) = delete;
    TBrowserNode &operator=(const TBrowserNode &) = delete;

    QString caption;
    // 0 folder not yet listed, 1 listed folder, 2 valid object, 3 invalid object or disabled
    // trigger; the selected image is always the same.
    int imageIndex = 0;
    TExplorerObject *data = nullptr;

    TBrowserNode *parent() const { return m_parent; }
    int childCount() const { return int(m_children.size()); }
    TBrowserNode *child(int i) const { return m_children.at(size_t(i)).get(); }
    TBrowserNode *firstChild() const { return m_children.empty() ? nullptr : child(0); }
    TBrowserNode *addChild(const QString &caption);
    void deleteChildren() { m_children.clear(); }
    // Back to a node whose children have not been listed (its image is the caller's).
    void unlist()
    {
        deleteChildren();
        addChild(QString());
    }
    // Removes and frees a child; false when it is not a child of this node.
    bool deleteChild(TBrowserNode *node);
    // The node's depth below the invisible root: 0 for a category.
    int level() const;

    // An empty child without a record marks a node whose children have not been listed.
    bool isPlaceholder() const { return caption.isEmpty() && !data; }
    bool isUnlisted() const { return firstChild() && firstChild()->isPlaceholder(); }

private:
    TBrowserNode *m_parent = nullptr;
    std::vector<std::unique_ptr<TBrowserNode>> m_children;
};
