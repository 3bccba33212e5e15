#pragma once

#include <QString>

// The path of a table's INSERT script in the export folder: the table name made safe as a file
// name, so that the file always lands directly in the folder and two tables never share one.
QString exportTableFileName(const QString &directory, const QString &table);
