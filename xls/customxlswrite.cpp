/*
 * Builds a BIFF workbook stream in memory, record by record, and at close wraps it in a compound
 * file (xls50, xls97) or writes it bare (xls40). OpenFile opens the target and writes the globals.
 * NextSheet ends the previous sheet and starts the next, and WriteTextCell adds LABEL or LABELSST
 * records. CloseFile starts any remaining sheets, adds the shared string table and the final EOF,
 * and then commits. Record bodies are built in one buffer of m_maxBuffsize bytes, and each sheet's
 * BOF offset is patched into its BOUNDSHEET once known; an exception thrown while writing cancels
 * the file and is rethrown.
 */
#include "customxlswrite.h"

#include "biffbytes.h"
#include "codepage1252.h"
#include "compoundfile.h"
#include "fixedtables.h"
#include "regionalformats.h"
#include "safefile.h"
#include "xfrecord.h"
#include "xlserror.h"

namespace {
enum RecordType : quint16 {
    rtReserved = 0x0000,
    rtEOF = 0x000A,
    rtCalcCount = 0x000C,
    rtCalcMode = 0x000D,
    rtPrecision = 0x000E,
    rtRefMode = 0x000F,
    rtDelta = 0x0010,
    rtIteration = 0x0011,
    rtProtect = 0x0012,
    rtPassword = 0x0013,
    rtHeader = 0x0014,
    rtFooter = 0x0015,
    rtExternCount = 0x0016,
    rtExternSheet = 0x0017,
    rtWindowProtect = 0x0019,
    rtSelection = 0x001D,
    rt1904 = 0x0022,
    rtPrintHeaders = 0x002A,
    rtPrintGridlines = 0x002B,
    rtFont = 0x0031,
    rtContinue = 0x003C,
    rtWindow1 = 0x003D,
    rtBackup = 0x0040,
    rtCodepage = 0x0042,
    rtDefColWidth = 0x0055,
    rtWriteAccess = 0x005C,
    rtUncalced = 0x005E,
    rtSaveRecalc = 0x005F,
    rtGuts = 0x0080,
    rtWsBool = 0x0081,
    rtGridSet = 0x0082,
    rtHCenter = 0x0083,
    rtVCenter = 0x0084,
    rtBoundSheet = 0x0085,
    rtCountry = 0x008C,
    rtHideObj = 0x008D,
    rtPalette = 0x0092,
    rtFnGroupCount = 0x009C,
    rtSetup = 0x00A1,
    rtBookBool = 0x00DA,
    rtSST = 0x00FC,
    rtLabelSST = 0x00FD,
    rtTabId = 0x013D,
    rtUsesElfs = 0x0160,
    rtDSF = 0x0161,
    rtProt4Rev = 0x01AF,
    rtRefreshAll = 0x01B7,
    rtProt4RevPass = 0x01BC,
    rtDimensions = 0x0200,
    rtLabel = 0x0204,
    rtDefaultRowHeight = 0x0225,
    rtWindow2 = 0x023E,
    rtStyle = 0x0293,
    rtBOF40 = 0x0409,
    rtFormat = 0x041E,
    rtBOF = 0x0809,
};

constexpr quint16 bofGlobals = 0x0005;
constexpr quint16 bofWorksheet = 0x0010;
constexpr int maxLabelBytes = 255;
constexpr int maxSharedStringBytes = 32767;

QString cellError(int row, int column, int limit)
{
    return QStringLiteral("Cell R%1,C%2: String length more than %3 bytes")
        .arg(row)
        .arg(column)
        .arg(limit);
}
quint16 window2Flags(TSheetOptions options, quint16 base)
{
    quint16 flags = base;
    if (options.testFlag(soGridlines))
        flags |= 0x0002;
    if (options.testFlag(soRowColHeadings))
        flags |= 0x0004;
    return flags;
}

} // namespace

TCustomXLSWrite::TCustomXLSWrite() : FuncArgSeparator(ListSeparator(QLocale())) {}

TCustomXLSWrite::~TCustomXLSWrite()
{
    try {
        CloseFile();
    } catch (...) {
        // CloseFile has abandoned the file; a destructor cannot report it.
    }
}

void TCustomXLSWrite::setXLSVersion(TXLSVersion version)
{
    if (FileIsOpen())
        throw EXLSError(QStringLiteral("Version can not be changed while file is open"));
    m_version = version;
    // Record bodies are capped at 8224 bytes for xls97 and 2080 otherwise, and the reserved size
    // shrinks to fit the new cap.
    m_maxBuffsize = version == xls97 ? 8224 : 2080;
    m_reservedExtnamesSize = std::min(m_reservedExtnamesSize, m_maxBuffsize);
}

void TCustomXLSWrite::setReservedExtnamesSize(int size)
{
    // Sizes below 256 are ignored, and larger ones are capped at the current record limit.
    if (size >= 256)
        m_reservedExtnamesSize = std::min(size, m_maxBuffsize);
}

// Runs the operation; on any exception it cancels and releases the file before rethrowing, so a
// failed write leaves no half-written file open.
template <typename F> void TCustomXLSWrite::abandonOnFailure(F &&operation)
{
    try {
        operation();
    } catch (...) {
        AbandonFile();
        throw;
    }
}

// Record writer

void TCustomXLSWrite::WriteRecord(quint16 recordType, int size)
{
    // The handler may change the type, the size and the body, so the limit is checked on what it
    // leaves.
    m_header.RecordType = recordType;
    m_header.Size = static_cast<quint16>(size);
    quint8 *body = m_buffer.get();
    if (m_onWriteData)
        m_onWriteData(*this, m_header, body);
    if (m_header.Size > m_maxBuffsize)
        throw EXLSError(QStringLiteral("Data size to large, max %1 bytes").arg(m_maxBuffsize));
    // The body always has the size the header states, also when the handler gave an empty
    // record one.
    writeDirect(m_header.RecordType, body, m_header.Size);
}

void TCustomXLSWrite::writeDirect(quint16 recordType, const quint8 *body, int size)
{
    // The four-byte header (type, then size) and the body are appended as one piece.
    auto *p = reinterpret_cast<quint8 *>(m_stream.extend(4 + size));
    putWord(p, 0, recordType);
    putWord(p, 2, static_cast<quint16>(size));
    if (size > 0)
        std::memcpy(p + 4, body, static_cast<std::size_t>(size));
}

void TCustomXLSWrite::WriteWordRecord(quint16 recordType, quint16 value)
{
    putWord(m_buffer.get(), 0, value);
    WriteRecord(recordType, 2);
}

// Zeroes the first size bytes of the shared buffer; size must not exceed m_maxBuffsize.
quint8 *TCustomXLSWrite::clearBody(int size)
{
    std::memset(m_buffer.get(), 0, static_cast<std::size_t>(size));
    return m_buffer.get();
}

// Writes a BIFF8 string (length in characters, option byte, characters) at offset of the
// buffer; 16-bit characters only when 8 bits cannot hold the text.
int TCustomXLSWrite::writeBiff8String(int offset, const QString &text, int lengthBytes)
{
    const bool wide = !fitsLatin1(text);
    // Text is cut to what fits after the offset, the length field and the option byte, and to the
    // field's maximum. E.g. at offset 2 with a 2-byte length, a wide text has room for (8224 - 2 -
    // 2 - 1) / 2 = 4109 characters.
    const int room = (m_maxBuffsize - offset - lengthBytes - 1) / (wide ? 2 : 1);
    const int limit = lengthBytes == 1 ? 255 : 32767;
    const QStringView chars = QStringView(text).left(std::min({room, limit}));
    quint8 *b = m_buffer.get() + offset;
    if (lengthBytes == 1)
        b[0] = static_cast<quint8>(chars.size());
    else
        putWord(b, 0, static_cast<quint16>(chars.size()));
    b[lengthBytes] = wide ? 1 : 0;
    quint8 *p = b + lengthBytes + 1;
    // The low byte comes first; for an 8-bit text only the low byte of each character is stored.
    for (QChar c : chars) {
        *p++ = static_cast<quint8>(c.unicode());
        if (wide)
            *p++ = static_cast<quint8>(c.unicode() >> 8);
    }
    // Returns the bytes written from offset, including the length field and the option byte.
    return static_cast<int>(p - b);
}

// Workbook globals

void TCustomXLSWrite::WriteBOF(quint16 substreamType)
{
    // BIFF4 has its own BOF type and a fixed body, so substreamType is ignored here.
    if (m_version == xls40) {
        quint8 *b = clearBody(8);
        putWord(b, 0, 0x0400);
        putWord(b, 2, 0x0010);
        WriteRecord(rtBOF40, 8);
        return;
    }
    // The BIFF8 body takes 16 bytes and the BIFF5 body 8; both begin with the version word and the
    // substream type.
    const bool biff8 = m_version == xls97;
    quint8 *b = clearBody(biff8 ? 16 : 8);
    putWord(b, 0, biff8 ? 0x0600 : 0x0500);
    putWord(b, 2, substreamType);
    putWord(b, 4, biff8 ? 0 : 0x0DBB);
    putWord(b, 6, 0x07CE);
    if (biff8)
        putLong(b, 12, 6);
    WriteRecord(rtBOF, biff8 ? 16 : 8);
}

void TCustomXLSWrite::writeWindow1()
{
    quint8 *b = clearBody(18);
    putWord(b, 0, 120);
    putWord(b, 2, 120);
    putWord(b, 4, 23820);
    putWord(b, 6, 15720);
    putWord(b, 8, 0x0038);
    putWord(b, 14, 1);
    putWord(b, 16, 600);
    WriteRecord(rtWindow1, 18);
}

void TCustomXLSWrite::writeGlobals50()
{
    WriteBOF(bofGlobals);
    quint8 *b = clearBody(32);
    std::memset(b + 1, ' ', 30);
    WriteRecord(rtWriteAccess, 32);
    WriteWordRecord(rtCodepage, 1252);
    WriteWordRecord(rtFnGroupCount, 14);
    WriteWordRecord(rtExternCount, static_cast<quint16>(m_fileSheets.size()));
    // The length byte also counts the type byte. With at most 254 encoded bytes it never exceeds
    // 255.
    for (const QString &name : std::as_const(m_fileSheets)) {
        const QByteArray bytes = Codepage1252::encode(QStringView(name).left(254));
        b = clearBody(static_cast<int>(bytes.size()) + 2);
        b[0] = static_cast<quint8>(bytes.size() + 1);
        b[1] = 0x03; // a sheet of this workbook
        std::memcpy(b + 2, bytes.constData(), static_cast<std::size_t>(bytes.size()));
        WriteRecord(rtExternSheet, static_cast<int>(bytes.size()) + 2);
    }
    writeProtection();
    writeBookSettingsAndFormats();
    writeBoundSheets();
}

void TCustomXLSWrite::writeProtection()
{
    WriteWordRecord(rtWindowProtect, 0);
    WriteWordRecord(rtProtect, m_options.testFlag(soProtected) ? 1 : 0);
    WriteWordRecord(rtPassword, 0);
}

// WINDOW1 to BOOKBOOL, then FORMAT, XF, FONT, STYLE and PALETTE: alike in xls50 and xls97 but
// for the copies of the default font (xls50 numbers fonts past the missing index 4).
void TCustomXLSWrite::writeBookSettingsAndFormats()
{
    writeWindow1();
    WriteWordRecord(rtBackup, 0);
    WriteWordRecord(rtHideObj, 0);
    WriteWordRecord(rt1904, 0);
    WriteWordRecord(rtPrecision, 1);
    WriteWordRecord(rtRefreshAll, 0);
    WriteWordRecord(rtBookBool, 0);
    writeFormats();
    writeXFs();
    writeFonts(m_version == xls50 ? 6 : 4);
    writeStylesAndPalette();
}

void TCustomXLSWrite::writeGlobals97()
{
    WriteBOF(bofGlobals);
    quint8 *b = clearBody(112);
    putWord(b, 0, 1);
    b[3] = 'X';
    std::memset(b + 4, ' ', 108);
    WriteRecord(rtWriteAccess, 112);
    WriteWordRecord(rtCodepage, 1200);
    WriteWordRecord(rtDSF, 0);
    // TABID gets ids 1 to n, limited to as many words as one record holds.
    const int tabs = std::min(static_cast<int>(m_fileSheets.size()), m_maxBuffsize / 2);
    b = clearBody(2 * tabs);
    for (int i = 0; i < tabs; ++i)
        putWord(b, 2 * i, static_cast<quint16>(i + 1));
    WriteRecord(rtTabId, 2 * tabs);
    WriteWordRecord(rtFnGroupCount, 14);
    writeProtection();
    WriteWordRecord(rtProt4Rev, 0);
    WriteWordRecord(rtProt4RevPass, 0);
    writeBookSettingsAndFormats();
    WriteWordRecord(rtUsesElfs, 1);
    writeBoundSheets();
    b = clearBody(4);
    putWord(b, 0, 1);
    putWord(b, 2, 1);
    WriteRecord(rtCountry, 4);
    // The shared string table is spliced in here at close. BOUNDSHEET fields lie before this point
    // and stay where they are, but the offsets they hold are raised in WriteSharedStrings.
    m_sstInsertPosition = StreamOffset();
}

void TCustomXLSWrite::writeFormats()
{
    struct NumberFormat
    {
        int number;
        QString text;
    };
    // Numbers 50 to 58 are fixed. A user format at position i gets 59 + i, so the numbers follow
    // the positions and can skip.
    std::vector<NumberFormat> formats = {{50, QStringLiteral("0.00")},
                                         {51, QStringLiteral("#,##0")},
                                         {52, QStringLiteral("#,##0.00")},
                                         {53, QStringLiteral("0.00%")},
                                         {54, CurrencyFormatText(QStringLiteral("0"))},
                                         {55, CurrencyFormatText(QStringLiteral("0.00"))},
                                         {56, ShortDateFormatText()},
                                         {57, ShortTimeFormatText()},
                                         {58, QStringLiteral("@")}};
    for (int i = 0; i < m_formats.count(); ++i) {
        if (m_formats[i].TextFormat == tfUser)
            formats.push_back({59 + i, m_formats[i].TextFormatUser});
    }
    for (const NumberFormat &f : formats) {
        // The whole buffer is cleared because the text's length is not known yet.
        quint8 *b = clearBody(m_maxBuffsize);
        putWord(b, 0, static_cast<quint16>(f.number));
        int size;
        if (m_version == xls97) {
            size = 2 + writeBiff8String(2, f.text, 2);
        } else {
            // A BIFF5 format is a length byte at offset 2 and then at most 255 code-page bytes.
            const auto e = Codepage1252::encode(QStringView(f.text).left(maxLabelBytes),
                                                reinterpret_cast<char *>(b + 3));
            b[2] = static_cast<quint8>(e.size);
            size = 3 + e.size;
        }
        WriteRecord(rtFormat, size);
    }
}

void TCustomXLSWrite::writeXFs()
{
    const int size = XFRecordSize(m_version);
    for (int i = 0; i < BuiltinXFCount; ++i)
        writeDirect(XFRecordType(m_version), BuiltinXF(m_version, i), size);
    WriteFormatXFs();
    // The STYLE records name XF 16 to 20; where no cell format takes that place, the style's
    // own XF does.
    for (int slot = m_formats.count(); slot < StyleXFSlots; ++slot) {
        const QByteArray xf = StyleXF(m_version, slot);
        writeDirect(XFRecordType(m_version), reinterpret_cast<const quint8 *>(xf.constData()),
                    size);
    }
    // WriteTextCell accepts format indexes below this count only; any other index falls back to XF
    // 15.
    m_cellFormatCount = m_formats.count();
}

void TCustomXLSWrite::WriteFormatXFs()
{
    for (int i = 0; i < m_formats.count(); ++i) {
        // The format's font is added to the list first, and the index returned goes into its XF.
        const int font = m_fontList.add(m_formats[i].Font);
        const int size = BuildFormatXF(m_formats[i], m_version, font, i, m_buffer.get());
        WriteRecord(XFRecordType(m_version), size);
    }
}

void TCustomXLSWrite::writeFonts(int defaultCopies)
{
    const bool biff8 = m_version == xls97;
    // The default font is repeated defaultCopies times, so the listed fonts follow those copies.
    for (int i = 0; i < defaultCopies; ++i)
        WriteRecord(rtFont, BuildFontRecord(m_font, biff8, m_buffer.get()));
    for (int i = 0; i < m_fontList.count(); ++i)
        WriteRecord(rtFont, BuildFontRecord(m_fontList.item(i), biff8, m_buffer.get()));
}

void TCustomXLSWrite::writeStylesAndPalette()
{
    for (int i = 0; i < StyleRecordCount; ++i)
        writeDirect(rtStyle, StyleRecord(i), 4);
    const QByteArray palette = PaletteBody();
    writeDirect(rtPalette, reinterpret_cast<const quint8 *>(palette.constData()),
                static_cast<int>(palette.size()));
}

void TCustomXLSWrite::writeBoundSheets()
{
    for (int i = 0; i < m_fileSheets.size(); ++i) {
        // Records where this record's body will start; NextSheet writes the sheet's BOF offset
        // into its first four bytes.
        m_sheetPositions[static_cast<std::size_t>(i)] = StreamOffset() + 4;
        quint8 *b = clearBody(m_maxBuffsize);
        int size;
        if (m_version == xls97) {
            size = 6 + writeBiff8String(6, m_fileSheets[i], 1);
        } else {
            // A BIFF5 sheet name is a length byte at offset 6 and then at most 255 bytes.
            const auto e = Codepage1252::encode(QStringView(m_fileSheets[i]).left(255),
                                                reinterpret_cast<char *>(b + 7));
            b[6] = static_cast<quint8>(e.size);
            size = 7 + e.size;
        }
        WriteRecord(rtBoundSheet, size);
    }
}

// Sheets

void TCustomXLSWrite::OpenFile()
{
    if (FileIsOpen())
        throw EXLSError(QStringLiteral("File is allready open"));
    if (m_fileName.trimmed().isEmpty())
        throw EXLSError(QStringLiteral("Filename is missing"));
    // Only xls50 and xls97 need sheet names, since an xls40 file has no globals and is its own
    // sheet.
    if (m_version != xls40 && m_sheets.isEmpty())
        throw EXLSError(QStringLiteral("Sheet index out of range"));
    // The file is made now, so that a folder that cannot take it fails here, before any cell.
    auto file = std::make_unique<SafeFile>(m_fileName);
    try {
        file->open();
    } catch (const EFileError &e) {
        throw EXLSError(e.message());
    }
    m_file = std::move(file);
    m_buffer = std::make_unique<quint8[]>(static_cast<std::size_t>(m_maxBuffsize));
    m_stream.clear();
    // All per-file state is reset here, so nothing from an earlier file carries over.
    m_fileSheets = m_version == xls40 ? QStringList() : m_sheets;
    m_sheetPositions.assign(static_cast<std::size_t>(m_fileSheets.size()), 0);
    m_sheetCounter = 0;
    // Set while the globals are written but no sheet has started; cells are refused in that state.
    m_sheetPending = m_version != xls40;
    m_fontList.clear();
    m_sharedStrings.clear();
    m_sstRecords = QByteArray();
    m_lostCharCells = 0;
    abandonOnFailure([this] {
        if (m_version == xls40) {
            WriteBOF(0);
            // Without it a reader can only guess how the 8-bit texts are encoded.
            WriteWordRecord(rtCodepage, 1252);
            for (int i = 0; i < BuiltinXFCount40; ++i)
                writeDirect(XFRecordType(xls40), BuiltinXF(xls40, i), XFRecordSize(xls40));
            clearBody(10);
            WriteRecord(rtDimensions, 10);
            m_cellFormatCount = 0;
            m_sheetCounter = 1; // the file is its one sheet
            return;
        }
        if (m_version == xls50)
            writeGlobals50();
        else
            writeGlobals97();
        // Without m_writeGlobalData the first sheet starts at once; otherwise the caller must call
        // NextSheet before writing cells.
        if (!m_writeGlobalData)
            NextSheet();
    });
}

void TCustomXLSWrite::NextSheet()
{
    if (!FileIsOpen())
        throw EXLSError(QStringLiteral("Call to NextSheet without OpenFile"));
    abandonOnFailure([this] {
        if (m_version == xls40)
            throw EXLSError(QStringLiteral("A xls40 file holds one sheet only"));
        // m_sheetCounter counts the sheets already started, so it is also the index of the next
        // sheet's BOUNDSHEET field.
        if (m_sheetCounter >= m_fileSheets.size())
            throw EXLSError(QStringLiteral("Sheet index out of range"));
        // A started sheet gets its window records before the EOF that ends it. On the first call
        // there is no sheet yet, and this EOF ends the globals.
        if (!m_sheetPending)
            EndSheet();
        m_sheetPending = false;
        WriteRecord(rtEOF, 0);
        const qint64 bof = StreamOffset();
        // The BOF offset goes into the BOUNDSHEET written earlier; e.g. the second sheet's field
        // gets the offset just after the first sheet's EOF.
        putLong(reinterpret_cast<quint8 *>(m_stream.data()),
                static_cast<int>(m_sheetPositions[static_cast<std::size_t>(m_sheetCounter)]),
                static_cast<quint32>(bof));
        ++m_sheetCounter;
        writeSheetStart();
    });
}

void TCustomXLSWrite::writeSheetStart()
{
    WriteBOF(bofWorksheet);
    WriteWordRecord(rtUncalced, 0);
    WriteWordRecord(rtCalcMode, 1);
    WriteWordRecord(rtCalcCount, 100);
    WriteWordRecord(rtRefMode, 1);
    WriteWordRecord(rtIteration, 0);
    static constexpr quint8 delta[8] = {0xFC, 0xA9, 0xF1, 0xD2, 0x4D, 0x62, 0x50, 0x3F}; // 0.001
    std::memcpy(clearBody(8), delta, 8);
    WriteRecord(rtDelta, 8);
    WriteWordRecord(rtSaveRecalc, 1);
    WriteWordRecord(rtPrintHeaders, 0);
    WriteWordRecord(rtPrintGridlines, 0);
    WriteWordRecord(rtGridSet, 1);
    clearBody(8);
    WriteRecord(rtGuts, 8);
    quint8 *b = clearBody(4);
    putWord(b, 2, 255);
    WriteRecord(rtDefaultRowHeight, 4);
    b = clearBody(4);
    putWord(b, 0, 1);
    putWord(b, 2, 1);
    WriteRecord(rtCountry, 4);
    WriteWordRecord(rtWsBool, 0x04C1);
    WriteRecord(rtHeader, 0);
    WriteRecord(rtFooter, 0);
    WriteWordRecord(rtHCenter, 0);
    WriteWordRecord(rtVCenter, 0);
    b = clearBody(34);
    putWord(b, 2, 46); // scale
    putWord(b, 4, 1);  // first page
    putWord(b, 6, 1);  // fit width
    putWord(b, 8, 1);  // fit height
    putWord(b, 10, 4); // flags
    putWord(b, 12, 51794);
    putWord(b, 14, 18);
    WriteRecord(rtSetup, 34);
    WriteWordRecord(rtExternCount, 1);
    b = clearBody(2);
    b[0] = 0x01;
    b[1] = 0x02; // this sheet
    WriteRecord(rtExternSheet, 2);
    // A zero-filled record of type 0 and m_reservedExtnamesSize bytes follows, and
    // m_reservedPosition keeps where it starts.
    m_reservedPosition = StreamOffset();
    clearBody(m_reservedExtnamesSize);
    WriteRecord(rtReserved, m_reservedExtnamesSize);
    WriteWordRecord(rtDefColWidth, 8);
    if (m_version == xls97) {
        b = clearBody(14);
        putLong(b, 4, 1);
        putWord(b, 10, 1);
        WriteRecord(rtDimensions, 14);
    }
}

void TCustomXLSWrite::EndSheet()
{
    // BIFF5 repeats WINDOW1 at the end of each sheet.
    if (m_version == xls50)
        writeWindow1();
    const int window2Size = m_version == xls97 ? 18 : 10;
    quint8 *b = clearBody(window2Size);
    // The first sheet's WINDOW2 flags carry 0x0200 more than those of the later sheets.
    putWord(b, 0, window2Flags(m_options, m_sheetCounter == 1 ? 0x06B0 : 0x04B0));
    WriteRecord(rtWindow2, window2Size);
    b = clearBody(15);
    b[0] = 3; // pane
    putWord(b, 7, 1);
    WriteRecord(rtSelection, 15);
}

void TCustomXLSWrite::writeWorksheet40End()
{
    // Built on the stack and sent through writeDirect, so this WINDOW1 skips the write handler and
    // the size check.
    quint8 window1[10] = {};
    putWord(window1, 0, 120);
    putWord(window1, 2, 45);
    putWord(window1, 4, 6450);
    putWord(window1, 6, 5565);
    writeDirect(rtWindow1, window1, 10);
    quint8 *b = clearBody(10);
    putWord(b, 0, window2Flags(m_options, 0x00B0));
    WriteRecord(rtWindow2, 10);
    WriteRecord(rtEOF, 0);
}

// Cells

void TCustomXLSWrite::WriteTextCell(int column, int row, const QString &text, int formatIndex)
{
    // Empty text writes nothing, not even a cell, and returns before the open-file check.
    if (text.isEmpty())
        return;
    if (!FileIsOpen())
        throw EXLSError(QStringLiteral("Can not write cells when file is closed"));
    abandonOnFailure([&] {
        // Cells in the globals would make the workbook unreadable.
        if (m_sheetPending)
            throw EXLSError(QStringLiteral("Call to NextSheet before writing cells"));
        quint16 xf = 0;
        // Format i maps to XF 16 + i, so format 2 uses XF 18. An out-of-range index uses XF 15,
        // and an xls40 file always uses XF 0.
        if (m_version != xls40)
            xf = formatIndex >= 0 && formatIndex < m_cellFormatCount ? 16 + formatIndex : 15;
        quint8 *b = m_buffer.get();
        putWord(b, 0, static_cast<quint16>(row));
        putWord(b, 2, static_cast<quint16>(column));
        putWord(b, 4, xf);
        if (m_version == xls97) {
            // Only a text of more than 16383 characters can exceed the limit.
            if (2 * text.size() > maxSharedStringBytes &&
                text.size() * (fitsLatin1(text) ? 1 : 2) > maxSharedStringBytes)
                throw EXLSError(cellError(row, column, maxSharedStringBytes));
            putLong(b, 6, static_cast<quint32>(AddSharedString(text)));
            WriteRecord(rtLabelSST, 10);
            return;
        }
        // Every character takes one byte, a surrogate pair too: more than twice the limit in
        // UTF-16 units cannot fit.
        if (text.size() > 2 * maxLabelBytes)
            throw EXLSError(cellError(row, column, maxLabelBytes));
        // The check above also keeps the encoded text inside the buffer: at most 510 bytes from
        // offset 8. E.g. 300 Latin characters pass that check, give 300 bytes here and are
        // refused.
        const auto e = Codepage1252::encode(text, reinterpret_cast<char *>(b + 8));
        if (e.size > maxLabelBytes)
            throw EXLSError(cellError(row, column, maxLabelBytes));
        // Cells in which characters became '?' are counted, not refused.
        if (e.lossy)
            ++m_lostCharCells;
        putWord(b, 6, static_cast<quint16>(e.size));
        // A zero byte follows the text, so the body is 9 bytes plus the text.
        b[8 + e.size] = 0;
        WriteRecord(rtLabel, e.size + 9);
    });
}

int TCustomXLSWrite::AddSharedString(const QString &text)
{
    return static_cast<int>(m_sharedStrings.add(text));
}

// The shared string table goes into the globals after COUNTRY; it moves every sheet further
// on, so each BOUNDSHEET position grows by its size.
void TCustomXLSWrite::WriteSharedStrings()
{
    // The whole table lies before every sheet, so each offset grows by its full size; e.g. a
    // 100-byte table moves a sheet at 2000 to 2100.
    m_sstRecords = m_sharedStrings.records(m_maxBuffsize);
    auto *stream = reinterpret_cast<quint8 *>(m_stream.data());
    for (qint64 field : m_sheetPositions) {
        const auto offset = static_cast<int>(field);
        putLong(stream, offset,
                getLong(stream, offset) + static_cast<quint32>(m_sstRecords.size()));
    }
}

// Closing

void TCustomXLSWrite::CloseFile()
{
    if (!FileIsOpen())
        return;
    abandonOnFailure([this] {
        if (m_version == xls40) {
            writeWorksheet40End();
        } else {
            // Sheets never started are written empty, so that each BOUNDSHEET gets an offset.
            while (m_sheetCounter < m_fileSheets.size())
                NextSheet();
            if (!m_sheetPending)
                EndSheet();
            if (m_version == xls97)
                WriteSharedStrings();
            WriteRecord(rtEOF, 0);
        }
        writeContainer();
    });
    // Reached only on success; on failure abandonOnFailure has already cancelled and released the
    // file.
    releaseFile();
}

void TCustomXLSWrite::writeContainer()
{
    try {
        if (m_version == xls40) {
            m_file->write(m_stream.view());
        } else {
            const QByteArrayView all = m_stream.view();
            // The stream is split at the saved position, and the table goes between the two parts
            // without joining them. In xls50 the table is empty and the split is at the end.
            const qsizetype split = m_version == xls97 ? m_sstInsertPosition : all.size();
            if (!CompoundFileWriter::write(m_file->device(),
                                           m_version == xls50 ? QStringLiteral("Book")
                                                              : QStringLiteral("Workbook"),
                                           {all.first(split), m_sstRecords, all.sliced(split)}))
                throw EXLSError(m_file->errorString());
        }
        // Commit runs only after the whole content is written, and file errors from any step
        // become EXLSError.
        m_file->commit();
    } catch (const EFileError &e) {
        throw EXLSError(e.message());
    }
}

void TCustomXLSWrite::AbandonFile()
{
    if (!FileIsOpen())
        return;
    if (m_file)
        m_file->cancel();
    releaseFile();
}

// Drops the buffer, the file object and all per-file data; the caller has already committed or
// cancelled the file.
void TCustomXLSWrite::releaseFile()
{
    m_buffer.reset();
    m_file.reset();
    m_stream.clear();
    m_fontList.clear();
    m_sharedStrings.clear();
    m_sstRecords = QByteArray();
}
