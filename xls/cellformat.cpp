/*
 * Maps TextFormat to a FORMAT number: tfGeneral gives 0, tf2Dec (1) to tfText (9) give 50 to 58,
 * and tfUser gives 59 + index.
 */
#include "cellformat.h"

int FormatNumber(const TCellFormat &format, int index)
{
    switch (format.TextFormat) {
    case tfGeneral:
        return 0;
    case tfUser:
        return 59 + index;
    default:
        return 49 + static_cast<int>(format.TextFormat);
    }
}
