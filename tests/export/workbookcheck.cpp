/*
 * Test helpers that write the expected sheets beside the workbook, run check_workbook.py on both,
 * and fail the current test with the script's output unless it exits with 0.
 */
#include "workbookcheck.h"

#include "xlstestutil.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

void expectTransferWorkbook(const QTemporaryDir &dir, const QString &file, const QJsonArray &cells)
{
    // One sheet, Sheet1, in a stream named Book.
    expectWorkbookSheets(dir, file, QStringLiteral("Book"),
                         QJsonArray{QJsonObject{{"name", "Sheet1"}, {"cells", cells}}});
}

void expectWorkbookSheets(const QTemporaryDir &dir, const QString &file, const QString &stream,
                          const QJsonArray &sheets)
{
    QString output;
    EXPECT_EQ(xlstest::runPython("check_workbook.py",
                                 {file, xlstest::writeExpectation(dir, stream, sheets)}, &output),
              0)
        << output.toStdString();
}
