// The workbook stream of a written workbook: the globals substream, then one
// worksheet substream per sheet with its offset patched into its BOUNDSHEET.
#include <cstring>
#include <vector>

#include "excel/ByteCodec.h"
#include "excel/CExcelBook.h"
#include "excel/CExcelRecordStream.h"
#include "excel/CException.h"
#include "excel/RecordNames.h"

namespace {

// Who last saved the file, as WRITEACCESS tells it.
const char kUserName[] = "HELV";
// BIFF8 text fields hold at most 65535 characters.
const size_t kMaxTextLength = 0xFFFF;

// Writes the fixed records that follow the globals BOF, in the order they are emitted; TABID gets
// one entry per sheet.
void WriteFileHead(CExcelRecordStream& stream, int sheetCount)
{
    stream.WriteU16Record(XL_INTERFACEHDR, 0x04B0);
    stream.WriteU16Record(XL_MMS, 0);
    stream.WriteRecord(XL_INTERFACEEND, 0, nullptr);

    // The 112-byte WRITEACCESS holds a 16-bit length of 4, a zero flags byte for 8-bit characters,
    // the four name bytes, and then space padding.
    unsigned char access[112];
    memset(access, ' ', sizeof access);
    PutU16(access, 0, 4);
    access[2] = 0;
    memcpy(access + 3, kUserName, 4);
    stream.WriteRecord(XL_WRITEACCESS, sizeof access, access);

    stream.WriteU16Record(XL_CODEPAGE, 0x04B0);
    stream.WriteU16Record(XL_DOUBLESTREAMFILE, 0);

    // The tab ids run from 1 to sheetCount; with no sheets the record is empty.
    std::vector<unsigned char> tabs(2 * static_cast<size_t>(sheetCount));
    for (int i = 0; i < sheetCount; ++i)
        PutU16(tabs.data(), 2 * static_cast<size_t>(i), static_cast<uint16_t>(i + 1));
    stream.WriteRecord(XL_TABID, tabs.size(), tabs.data());

    stream.WriteU16Record(XL_FNGROUPCOUNT, 14);
    stream.WriteU16Record(XL_WINDOWPROTECT, 0);
    stream.WriteU16Record(XL_PROTECT, 0);
    stream.WriteU16Record(XL_PASSWORD, 0);
    stream.WriteU16Record(XL_PROT4REV, 0);
    stream.WriteU16Record(XL_PROT4REVPASS, 0);

    unsigned char window[18] = {};
    PutU16(window, 0, 120);
    PutU16(window, 2, 75);
    PutU16(window, 4, 17055);
    PutU16(window, 6, 10320);
    PutU16(window, 8, 0x0038);
    PutU16(window, 10, 0); // active sheet
    PutU16(window, 12, 0); // first visible tab
    PutU16(window, 14, 1); // selected tabs
    PutU16(window, 16, 600);
    stream.WriteRecord(XL_WINDOW1, sizeof window, window);

    stream.WriteU16Record(XL_BACKUP, 0);
    stream.WriteU16Record(XL_HIDEOBJ, 0);
    stream.WriteU16Record(XL_DATEMODE, 0);
    stream.WriteU16Record(XL_PRECISION, 1);
    stream.WriteU16Record(XL_REFRESHALL, 0);
    stream.WriteU16Record(XL_BOOKBOOL, 0);
}

void WriteBoundSheet(CExcelRecordStream& stream, const CStr& name)
{
    // strlen counts bytes, so the 255 limit applies to the bytes of the name.
    const size_t length = strlen(name.c_str());
    // One length byte, then the string flags byte.
    if (length > 255)
        throw CException(CStr("The sheet name '") + name + "' is longer than 255 characters.");
    std::vector<unsigned char> payload(8 + length);
    // The 16-bit write puts the length in byte 6 and zero in byte 7, the flags byte, which is why
    // the length must fit in 255. Bytes 0 to 5 stay zero, and WriteGlobals patches the offset into
    // bytes 0 to 3 later.
    PutU16(payload.data(), 6, static_cast<uint16_t>(length));
    memcpy(payload.data() + 8, name.c_str(), length);
    stream.WriteRecord(XL_BOUNDSHEET, payload.size(), payload.data());
}

void ShareTexts(CExcelSST& sst, const CExcelSheet& sheet)
{
    for (int r = 0; r < sheet.RowCount(); ++r) {
        const CellRow* row = sheet.GetRow(r);
        for (size_t c = 0; c < row->Count(); ++c) {
            const CExcelCell* cell = row->Get(c);
            if (!cell || cell->GetType() != CVariant::String)
                continue;
            // A string cell whose text is null is shared as the empty string.
            const char* text = cell->GetString() ? cell->GetString() : "";
            if (strlen(text) > kMaxTextLength)
                throw CException(CStr("A text in sheet '") + sheet.GetName()
                                 + "' is longer than 65535 characters.");
            // AddUnique keeps one entry per distinct text.
            sst.AddUnique(text);
        }
    }
}

uint32_t Offset32(size_t offset)
{
    // BOUNDSHEET offsets are 32-bit, so a sheet that would start at 4 GiB or later throws.
    if (offset > 0xFFFFFFFFu)
        throw CException("The workbook is too large: a sheet would start past 4 GiB.");
    return static_cast<uint32_t>(offset);
}

} // namespace

void CExcelBook::WriteGlobals(CExcelRecordStream& stream)
{
    // The stream is emptied first, so every offset recorded below counts from the BOF.
    stream.Reset();
    const int sheetCount = SheetCount();
    stream.WriteBof(kGlobalsSubstream, 0x41);
    WriteFileHead(stream, sheetCount);

    formats.Fonts().Write(stream);
    formats.Write(stream);
    palette.Write(stream);
    for (size_t i = 0; i < styles.Count(); ++i)
        stream.WriteRecord(XL_STYLE, 4, styles.Get(i)->Data());
    stream.WriteU16Record(XL_USESELFS, 1);

    // The SST is rebuilt from the current cells, and every sheet's texts are added before
    // sst.Write below.
    sst.Clear();
    std::vector<size_t> boundSheets;
    for (int i = 0; i < sheetCount; ++i) {
        // This is where each BOUNDSHEET begins; its 4-byte record header comes before the offset
        // field.
        boundSheets.push_back(stream.Length());
        WriteBoundSheet(stream, sheets.Get(i)->GetName());
        ShareTexts(sst, *sheets.Get(i));
    }

    const unsigned char country[4] = {1, 0, 1, 0};
    stream.WriteRecord(XL_COUNTRY, sizeof country, country);
    sst.Write(stream);
    stream.WriteRecord(XL_EOF, 0, nullptr);

    // First pass: each sheet writes its substream knowing the absolute offset it will have, which
    // is the globals length plus the lengths of the sheets before it.
    size_t offset = stream.Length();
    for (int i = 0; i < sheetCount; ++i) {
        CExcelSheet* sheet = sheets.Get(i);
        sheet->Write(offset);
        offset += sheet->GetStream().Length();
    }

    // The second pass repeats that sum, and nothing has been appended since, so the patched
    // offsets match those the sheets were written with: 3000 bytes of globals and a 500-byte first
    // sheet put the second sheet at 3500.
    offset = stream.Length();
    for (int i = 0; i < sheetCount; ++i) {
        CExcelSheet* sheet = sheets.Get(i);
        // The +4 skips the record's id and length to reach the offset field at the start of the
        // payload.
        PutU32(stream.Bytes().Data(), boundSheets[i] + 4, Offset32(offset));
        offset += sheet->GetStream().Length();
        // A false return from Append means the stream could not grow to take the sheet.
        if (!stream.Bytes().Append(sheet->GetStream().Bytes()))
            throw CException("Not enough memory to write the workbook.");
    }
}

void CExcelBook::NewDefault()
{
    // Clears styles, formats, sheets and the cell count; the SST is rebuilt whenever the workbook
    // is written.
    styles.Clear();
    formats.Reset();
    sheets.Clear();
    cellsHeld = 0;
}

CExcelSheet* CExcelBook::AddSheet(const CStr& sheetName)
{
    // A new sheet is charged against the cell budget just like a read one; WriteGlobals computes
    // sheet offsets itself, so the 0 here is not used there.
    return NewSheet(sheetName, 0);
}

int CExcelBook::AddFont(const CStr& fontName, int size, int style, int charset)
{
    return formats.AddFont(fontName, size, style, charset);
}

CExcelFont* CExcelBook::GetFont(int i) const
{
    return formats.Fonts().Get(i);
}

CExcelXF* CExcelBook::AddXF(int fontIndex, int formatIndex, int alignment, bool wrap,
                            int borderStyle, int fillPattern, int patternColour,
                            int backgroundColour)
{
    return formats.AddXFFromParts(fontIndex, formatIndex, alignment, wrap, borderStyle,
                                  fillPattern, patternColour, backgroundColour);
}
