#pragma once

#include "resulttransfer.h"

#include <QChar>
#include <QString>

class TOracleDataSet;

// RFC 4180 text: the field names, then one record per row; a value that holds the delimiter, a
// double quote or a line break is enclosed in double quotes, its quotes doubled. NULL is an
// empty field and an empty text a pair of quotes, so that the two read back apart. Records end
// in CR LF; the text is UTF-8, with a byte order mark when asked (some spreadsheet programs
// take the encoding from it).
struct TCsvOptions
{
    QChar delimiter = u',';
    bool byteOrderMark = false;

    // The user's choice, kept in the registry beside the workbook version.
    static TCsvOptions saved();
    void save() const;
};

// Writes the data set to fileName through a temporary file that takes the name only when the
// whole result is written: a failure or a cancel leaves an existing file as it was.
void TransferToCsvFile(TOracleDataSet *dataSet, const QString &fileName,
                       const TCsvOptions &options = {}, const TTransferProgress &progress = {});
