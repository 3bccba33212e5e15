#pragma once

#include "cellformat.h"
#include "xlsversion.h"

// Fills buffer with the XF record body of a cell format of xls50 (16 bytes) or xls97 (20 bytes)
// and returns its size. fontListIndex is the format's font in the font list, formatIndex its
// place in the collection.
int BuildFormatXF(const TCellFormat &format, TXLSVersion version, int fontListIndex,
                  int formatIndex, quint8 *buffer);
