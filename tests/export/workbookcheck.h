#pragma once

#include <QJsonArray>
#include <QString>

class QTemporaryDir;

// xlrd reads back exactly these cells ([row, column, text]) of the one sheet "Sheet1" of the
// workbook, every one on an XF that exists; a test failure says what differs.
void expectTransferWorkbook(const QTemporaryDir &dir, const QString &file, const QJsonArray &cells);
