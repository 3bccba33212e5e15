/*
 * Appends a format constructed from the current count and returns it.
 */
#include "cellformats.h"

TCellFormat &TCellFormats::add()
{
    m_items.push_back(std::make_unique<TCellFormat>(count()));
    return *m_items.back();
}
