// Writes ROWS rows of 10 text cells: columns 0 to 4 distinct texts, 5 to 9 drawn from 100
// repeated ones. xlwt_peer.py writes the same cells.
#include "xlserror.h"
#include "xlswrite.h"

#include <QStringList>
#include <cstdio>
#include <cstdlib>

// Any first argument other than 97 or 40 selects xls50, including the 0 that std::atoi gives for a
// text that is not a number.
int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: xls_bench 40|50|97 FILE ROWS\n");
        return 2;
    }
    const int version = std::atoi(argv[1]);
    // std::atoi gives 0 for a non-numeric ROWS, and a zero or negative count makes the row loop
    // write nothing before the file is closed.
    const int rows = std::atoi(argv[3]);
    QStringList repeated;
    for (int i = 0; i < 100; ++i)
        repeated << QStringLiteral("repeated value %1").arg(i);
    try {
        TXLSWrite writer;
        writer.setXLSVersion(version == 97 ? xls97 : version == 40 ? xls40 : xls50);
        writer.setFileName(QString::fromLocal8Bit(argv[2]));
        writer.OpenFile();
        QString text;
        for (int row = 0; row < rows; ++row) {
            // "r<row>c<col> distinct", built in place rather than formatted anew.
            text.resize(0);
            text += QLatin1Char('r');
            text += QString::number(row);
            text += QLatin1Char('c');
            // digit is the index just past "r<row>c". For row 12 the text is "r12c", so digit is
            // 4, and the loop rewrites text[4] to give "r12c0 distinct" through "r12c4 distinct".
            const qsizetype digit = text.size();
            text += QLatin1String("0 distinct");
            for (int col = 0; col < 5; ++col) {
                text[digit] = QLatin1Char(char('0' + col));
                writer.WriteTextCell(col, row, text, -1);
            }
            // The index (row * 5 + col) % 100 takes row 0's columns to values 5 to 9 and row 1's
            // to 10 to 14. Row 20 starts again at 5, so the same five values come back every 20
            // rows.
            for (int col = 5; col < 10; ++col)
                writer.WriteTextCell(col, row, repeated[(row * 5 + col) % 100], -1);
        }
        writer.CloseFile();
    } catch (const EXLSError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
