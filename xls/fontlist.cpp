/*
 * Collects distinct fonts by value with a linear search. It stores pointers to the caller's fonts
 * instead of copies, so each comparison reads the referenced objects.
 */
#include "fontlist.h"

#include "xlserror.h"

const TExcelFont &TFontList::item(int index) const
{
    if (index < 0 || index >= count())
        throw EXLSError(QStringLiteral("Font index out of range"));
    return *m_fonts[static_cast<std::size_t>(index)];
}

// The search compares against every stored font, so the cost grows with the list.
int TFontList::add(const TExcelFont &font)
{
    for (int i = 0; i < count(); ++i) {
        if (*m_fonts[static_cast<std::size_t>(i)] == font)
            return i;
    }
    m_fonts.push_back(&font);
    return count() - 1;
}
