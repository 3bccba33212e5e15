#include "workbookcheck.h"

#include "xlstestutil.h"

#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

void expectTransferWorkbook(const QTemporaryDir &dir, const QString &file, const QJsonArray &cells)
{
    const QJsonArray sheet{QJsonObject{{"name", "Sheet1"}, {"cells", cells}}};
    QString output;
    EXPECT_EQ(xlstest::runPython("check_workbook.py",
                                 {file, xlstest::writeExpectation(dir, "Book", sheet)}, &output),
              0)
        << output.toStdString();
}
