#pragma once

#include "excelfont.h"

enum TCellHorizAlignment {
    chaGeneral,
    chaLeft,
    chaCenter,
    chaRight,
    chaFill,
    chaJustify,
    chaCenterAcross
};

enum TCellVertAlignment { cvaTop, cvaCenter, cvaBottom, cvaJustify };

enum TCellBorder { cbLeft = 0x1, cbTop = 0x2, cbRight = 0x4, cbBottom = 0x8, cbDiag = 0x10 };
Q_DECLARE_FLAGS(TCellBorders, TCellBorder)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCellBorders)

enum TCellProtection { cpLocked = 0x1, cpHidden = 0x2 };
Q_DECLARE_FLAGS(TCellProtections, TCellProtection)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCellProtections)

enum TTextFormat {
    tfGeneral,
    tf2Dec,
    tf0Dec1000,
    tf2Dec1000,
    tfPercent,
    tfCurrency0Dec,
    tfCurrency2Dec,
    tfDate,
    tfTime,
    tfText,
    tfUser
};

// One cell format of the workbook; format i of the writer's collection is XF 16 + i.
struct TCellFormat
{
    explicit TCellFormat(int index) : Name(QStringLiteral("Format %1").arg(index)) {}

    QString Name;
    TExcelFont Font;
    TTextFormat TextFormat = tfGeneral;
    QString TextFormatUser; // number format text used with tfUser
    bool WrapText = false;
    TExcelColor CellColor = xcNoColor;
    TCellProtections Protection;
    TCellHorizAlignment HorizAlignment = chaGeneral;
    TCellVertAlignment VertAlignment = cvaTop;
    TCellBorders Border;
};

// The FORMAT number a cell format refers to: 0 (General), 50 to 58 for the fixed formats, and
// 59 + index for its own format text.
int FormatNumber(const TCellFormat &format, int index);
