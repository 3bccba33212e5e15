#pragma once

enum TXLSVersion {
    xls40, // BIFF4 worksheet, a plain file
    xls50, // BIFF5 workbook, stream "Book" of a compound file
    xls97  // BIFF8 workbook, stream "Workbook", texts in a shared string table
};
