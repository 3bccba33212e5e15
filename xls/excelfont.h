#pragma once

#include "excelcolor.h"

#include <QFlags>
#include <QString>

enum TExcelFontStyle { xfsBold = 0x1, xfsItalic = 0x2, xfsStrikeOut = 0x4 };
Q_DECLARE_FLAGS(TExcelFontStyles, TExcelFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TExcelFontStyles)

enum TExcelSubSuperscript { xssNone, xssSuperscript, xssSubscript };

enum TExcelUnderline { xulNone, xulSingle, xulDouble, xulSingleAccount, xulDoubleAccount };

// A font of the workbook, compared by value when the FONT records are collected.
struct TExcelFont
{
    QString Name = QStringLiteral("Arial");
    int Size = 10; // points
    quint8 Charset = 0;
    TExcelColor Color = xcBlack;
    TExcelFontStyles Style;
    TExcelSubSuperscript SubSuperScript = xssNone;
    TExcelUnderline Underline = xulNone;

    friend bool operator==(const TExcelFont &, const TExcelFont &) = default;
};

// Fills buffer with the body of a FONT record and returns its size. The escapement is always 0:
// SubSuperScript only tells fonts apart.
int BuildFontRecord(const TExcelFont &font, bool isXLS97, quint8 *buffer);
