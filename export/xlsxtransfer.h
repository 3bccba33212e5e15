#pragma once

#include "resulttransfer.h"

#include <QString>

class TOracleDataSet;

// An Office Open XML workbook (.xlsx), written through libxlsxwriter row by row, so that its
// memory does not grow with the result. The field names head every sheet in bold; numbers are
// number cells (a number of more than 15 significant digits, which a cell would round, stays
// text), dates are date cells, everything else is text; NULL and an empty text write no cell (a
// workbook has no empty text cell that its readers keep). A sheet takes
// rowsPerSheet rows below its header and the rows go on in "Sheet2", "Sheet3", ... The workbook
// is made under a temporary name and takes its name only when complete.
// The data rows of one sheet: the format's 1,048,576 rows less the header.
constexpr int xlsxRowsPerSheet = 1048575;
void TransferToXlsxFile(TOracleDataSet *dataSet, const QString &fileName,
                        const TTransferProgress &progress = {},
                        int rowsPerSheet = xlsxRowsPerSheet);
