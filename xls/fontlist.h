#pragma once

#include "excelfont.h"

#include <vector>

// The distinct fonts of the cell formats, in order of first use; it refers to the formats' own
// font objects, so it must not outlive them.
class TFontList
{
public:
    int count() const { return static_cast<int>(m_fonts.size()); }
    const TExcelFont &item(int index) const; // raises "Font index out of range"
    int add(const TExcelFont &font);         // index of an equal font, appended when new
    void clear() { m_fonts.clear(); }

private:
    std::vector<const TExcelFont *> m_fonts;
};
