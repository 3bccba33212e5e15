#pragma once

#include "bytestream.h"
#include "cellformats.h"
#include "excelfont.h"
#include "fontlist.h"
#include "sharedstringtable.h"
#include "xlsversion.h"

#include <QByteArray>
#include <QFlags>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class SafeFile;

enum TSheetOption { soGridlines = 0x1, soRowColHeadings = 0x2, soProtected = 0x4 };
Q_DECLARE_FLAGS(TSheetOptions, TSheetOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TSheetOptions)

struct TBIFFHeader
{
    quint16 RecordType = 0;
    quint16 Size = 0; // body size
};

class TCustomXLSWrite;
// Called before a record is written; it may change the header and point the buffer elsewhere.
using TRecordEvent =
    std::function<void(TCustomXLSWrite &sender, TBIFFHeader &header, quint8 *&buffer)>;

// Writes a workbook of text cells in BIFF4, BIFF5 or BIFF8: OpenFile, WriteTextCell row by row
// (NextSheet between sheets), CloseFile. Failures raise EXLSError. The record stream is built in
// memory and written out by CloseFile, under a temporary name that takes the file's place only
// when the workbook is whole. A failure while a file is open abandons it: the temporary file is
// dropped, whatever the path named before stays as it was, and the writer is ready for the next
// OpenFile.
class TCustomXLSWrite
{
public:
    TCustomXLSWrite();
    virtual ~TCustomXLSWrite();
    TCustomXLSWrite(const TCustomXLSWrite &) = delete;
    TCustomXLSWrite &operator=(const TCustomXLSWrite &) = delete;

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    TXLSVersion XLSVersion() const { return m_version; }
    void setXLSVersion(TXLSVersion version);
    int MaxBuffsize() const { return m_maxBuffsize; }
    int ReservedExtnamesSize() const { return m_reservedExtnamesSize; }
    void setReservedExtnamesSize(int size);
    // Sheet names in order; a file uses the names as they were at OpenFile.
    QStringList &Sheets() { return m_sheets; }
    const QStringList &Sheets() const { return m_sheets; }
    void setSheets(const QStringList &sheets) { m_sheets = sheets; }
    int CurrSheetIndex() const { return m_sheetCounter - 1; }
    bool FileIsOpen() const { return m_buffer != nullptr; }
    TSheetOptions Options() const { return m_options; }
    void setOptions(TSheetOptions options) { m_options = options; }
    TExcelFont &Font() { return m_font; }
    void setFont(const TExcelFont &font) { m_font = font; }
    TCellFormats &Formats() { return m_formats; }
    bool WriteGlobalData() const { return m_writeGlobalData; }
    void setWriteGlobalData(bool on) { m_writeGlobalData = on; }
    TRecordEvent OnWriteData() const { return m_onWriteData; }
    void setOnWriteData(TRecordEvent handler) { m_onWriteData = std::move(handler); }
    // Formula settings; kept for the caller, they change nothing in the file.
    QString FuncArgSeparator;
    bool RecalcFormulas = true;
    QString StrTRUE = QStringLiteral("TRUE");
    QString StrFALSE = QStringLiteral("FALSE");

    // Cells of the current or last file (xls40, xls50) whose text held characters that code
    // page 1252 lacks; each such character was written as '?'. Reset by OpenFile.
    int LostCharCells() const { return m_lostCharCells; }

    void OpenFile();
    // An empty text writes nothing. formatIndex -1 is the default cell format; a format index
    // with no cell format also gets it.
    void WriteTextCell(int column, int row, const QString &text, int formatIndex);
    void NextSheet();
    void CloseFile();
    // Drops the open workbook without writing it; the path keeps what it held before.
    void AbandonFile();

protected:
    void WriteRecord(quint16 recordType, int size);
    void WriteWordRecord(quint16 recordType, quint16 value);
    quint8 *Buffer() { return m_buffer.get(); }
    qint64 StreamOffset() const { return m_stream.size(); }

private:
    void writeDirect(quint16 recordType, const quint8 *body, int size);
    quint8 *clearBody(int size);
    void WriteBOF(quint16 substreamType);
    void writeGlobals50();
    void writeGlobals97();
    void writeWindow1();
    void writeProtection();
    void writeBookSettingsAndFormats();
    void writeFormats();
    void writeXFs();
    void WriteFormatXFs();
    void writeFonts(int defaultCopies);
    void writeStylesAndPalette();
    void writeBoundSheets();
    void writeSheetStart();
    void EndSheet();
    void writeWorksheet40End();
    int AddSharedString(const QString &text);
    void WriteSharedStrings();
    void writeContainer();
    void releaseFile();
    int writeBiff8String(int offset, const QString &text, int lengthBytes);
    template <typename F> void abandonOnFailure(F &&operation);

    QString m_fileName;
    TXLSVersion m_version = xls50;
    int m_maxBuffsize = 2080;
    int m_reservedExtnamesSize = 256;
    QStringList m_sheets{QStringLiteral("Sheet1")};
    TSheetOptions m_options = soGridlines | soRowColHeadings;
    TExcelFont m_font;
    TCellFormats m_formats;
    bool m_writeGlobalData = false;
    TRecordEvent m_onWriteData;

    // State of the open file.
    TBIFFHeader m_header;
    std::unique_ptr<quint8[]> m_buffer;
    std::unique_ptr<SafeFile> m_file;
    TByteStream m_stream;
    QStringList m_fileSheets;
    std::vector<qint64> m_sheetPositions; // offsets of the BOUNDSHEET position fields
    int m_sheetCounter = 0;
    bool m_sheetPending = false;
    qint64 m_reservedPosition = 0;
    int m_cellFormatCount = 0; // cell formats written to the open file
    TFontList m_fontList;
    TSharedStringTable m_sharedStrings;
    qint64 m_sstInsertPosition = 0;
    QByteArray m_sstRecords; // goes into the stream at m_sstInsertPosition
    int m_lostCharCells = 0;
};
