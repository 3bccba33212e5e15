#pragma once

#include <QString>

class TCustomXLSWrite;
class TOracleDataSet;

// The transfer of a result set to a file, shared by the main window's transfer buttons and batch
// mode. Both walk the data set from its first row to its end with its screen updates stopped and
// leave it on its first row, also when they fail; failures raise an error whose text is the
// message for the user.

// A delimited text file in UTF-8, replacing one that exists: the field names joined by commas,
// then one line per row with every value in single quotes (quotes inside doubled), joined by
// commas; lines end in CR LF, and a value's own line breaks are written as they are. A failure
// while rows are written keeps the lines written so far.
void TransferToTextFile(TOracleDataSet *dataSet, const QString &fileName);

// A workbook through writer, every value a text cell: the field names in row 1, the rows from
// row 2 on, field i in column i + 1. An empty value writes no cell. A failure abandons the
// half-written workbook (its file is removed), so the writer is ready for the next transfer.
// Cells that lost characters the workbook cannot hold: writer.LostCharCells().
void TransferToWorkbook(TOracleDataSet *dataSet, TCustomXLSWrite &writer, const QString &fileName);

// Gives writer the settings of the transfer's workbooks: BIFF5, one sheet "Sheet1", no cell
// formats, gridlines and row and column headings, the workbook globals written at open.
void setUpTransferWriter(TCustomXLSWrite &writer);

// What to tell the user when cells lost characters (a number above 0), instead of plain success.
QString lostCharactersText(int cells);
