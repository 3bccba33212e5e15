#pragma once

#include "xlsversion.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class TCustomXLSWrite;
class TOracleDataSet;

// The transfer of a result set to a file, shared by the main window's transfer buttons and batch
// mode. Both walk the data set from its first row to its end with its screen updates stopped and
// leave it on its first row, also when they fail; failures raise an error whose text is the
// message for the user.

// Both write to a temporary file that takes the target's place only when every row is in it: a
// failure (a value that cannot be written, a full disk, a result that stops coming half-way)
// leaves whatever the path held as it was. A result that could not be read to its end raises
// EOracleError with the server's reason and the number of rows read.

// Told the number of rows written so far, now and then, by the transfers that take it; the
// transfer stops with transferCancelledText() when it returns false, and leaves no file.
using TTransferProgress = std::function<bool(qint64 rows)>;
QString transferCancelledText();

// A delimited text file in UTF-8, replacing one that exists: the field names joined by commas,
// then one line per row with every value in single quotes (quotes inside doubled), joined by
// commas; lines end in CR LF, and a value is written as the database holds it, its own line
// breaks included.
void TransferToTextFile(TOracleDataSet *dataSet, const QString &fileName,
                        const TTransferProgress &progress = {});

// A workbook through writer, in the writer's version, every value a text cell as the database
// holds it: the field names in row 1, the rows from row 2 on, field i in column i + 1. An empty
// value writes no cell. Rows past a sheet's last row continue on further sheets ("Sheet1",
// "Sheet2", ...), each starting with the field names again; a BIFF4 worksheet, which is one
// sheet, refuses such a result before a file is made. A failure abandons the half-written
// workbook, so the writer is ready for the next transfer. Cells that lost characters the
// workbook cannot hold: writer.LostCharCells().
void TransferToWorkbook(TOracleDataSet *dataSet, TCustomXLSWrite &writer, const QString &fileName,
                        const TTransferProgress &progress = {});
// The data rows one sheet of the version takes below its empty first row and its header.
int transferRowsPerSheet(TXLSVersion version);

// Gives writer the settings of the transfer's workbooks: BIFF5 (the caller sets another version
// the user chose), one sheet "Sheet1", no cell formats, gridlines and
// row and column headings, the workbook globals written at open.
void setUpTransferWriter(TCustomXLSWrite &writer);

// The workbook versions the transfer offers, by the save dialog's filter of each and by the
// number batch mode takes (--xls-version 97|50|40).
QStringList workbookFilters();
QString workbookFilter(TXLSVersion version);
std::optional<TXLSVersion> versionOfWorkbookFilter(const QString &filter);
std::optional<TXLSVersion> versionOfArgument(const QString &argument);
// The version the user chose last, BIFF5 when none was chosen.
TXLSVersion savedWorkbookVersion();
void saveWorkbookVersion(TXLSVersion version);

// Moves the data set to its next row. A row that cannot be read (a lost connection, a killed
// session) raises EOracleError with the server's reason, the rows written so far and the file
// that was therefore not written.
void nextTransferRow(TOracleDataSet *dataSet, qint64 rowsDone, const QString &fileName);

// Walks the data set from its first row with its screen updates stopped, and puts it back on
// its first row, also when body fails.
void walkDataSetFromFirstRow(TOracleDataSet *dataSet, const std::function<void()> &body);

// What to tell the user when cells lost characters (a number above 0), instead of plain success.
QString lostCharactersText(int cells);
