/*
 * Nodes own their children through unique pointers and keep a plain pointer to their parent, which
 * addChild sets; deleting a node frees its whole subtree.
 */
#include "tbrowsernode.h"

TBrowserNode *TBrowserNode::addChild(const QString &text)
{
    auto node = std::make_unique<TBrowserNode>();
    node->caption = text;
    node->m_parent = this;
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

bool TBrowserNode::deleteChild(TBrowserNode *node)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->get() == node) {
            m_children.erase(it);
            return true;
        }
    }
    return false;
}

int TBrowserNode::level() const
{
    // Starts at -1 so that a category, whose parent is the invisible root, counts 0 and the root
    // itself counts -1.
    int n = -1;
    for (const TBrowserNode *p = m_parent; p; p = p->m_parent)
        ++n;
    return n;
}
