#pragma once

#include "cellformat.h"

#include <memory>
#include <vector>

// The writer's cell formats, in XF order. Items keep their address while the collection grows,
// because the font list refers to their fonts.
class TCellFormats
{
public:
    TCellFormat &add();
    int count() const { return static_cast<int>(m_items.size()); }
    TCellFormat &operator[](int index) { return *m_items.at(index); }
    const TCellFormat &operator[](int index) const { return *m_items.at(index); }
    void clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TCellFormat>> m_items;
};
