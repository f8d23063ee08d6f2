// The workbook: opens an .xls file, reads the workbook globals (fonts,
// formats, XF records, sheet list, shared strings) and then every worksheet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "excel/CExcelBAT.h"
#include "excel/CExcelFormatTable.h"
#include "excel/CExcelHeader.h"
#include "excel/CExcelPalette.h"
#include "excel/CExcelProperty.h"
#include "excel/CExcelRecord.h"
#include "excel/CExcelSST.h"
#include "excel/CExcelSheet.h"
#include "excel/CExcelStyle.h"
#include "excel/COwningArray.h"
#include "excel/CStr.h"

class CExcelBook;

class SheetArray : public COwningArray<CExcelSheet>
{
public:
    void SetBook(CExcelBook* owner) { book = owner; }
    CExcelBook* GetBook() const { return book; }

private:
    CExcelBook* book = nullptr;
};

class CExcelBook
{
public:
    using ProgressCallback = std::function<void(const CStr& text, int percent)>;

    // Cells stored (the room taken for them, and their texts in units of 64
    // bytes) and table rows, over all sheets, a workbook may have: far above
    // what the program's workbooks hold, and a bound on the memory a hostile
    // file can make the reader take. Cells that no record fills cost
    // nothing, however far out the filled ones lie.
    static const long long kMaxCells = 1LL << 22;
    // What a sheet costs beside its cells, counted against the same bound.
    static const long long kCellsPerSheet = 64;

    explicit CExcelBook(const CStr& name);
    ~CExcelBook();
    CExcelBook(const CExcelBook&) = delete;
    CExcelBook& operator=(const CExcelBook&) = delete;

    int Open(const CStr& path);
    int Load(FILE* file);
    int LoadFromFile(FILE* file);
    int ParseGlobals(size_t& position);
    void HandleGlobalsRecord(const CExcelRecord& record);
    void ReportProgress(const CStr& text, int percent);
    void Reset();

    void SetProgress(ProgressCallback callback) { progress = std::move(callback); }
    int SheetCount() const { return static_cast<int>(sheets.Count()); }
    CExcelSheet* GetSheet(int i) const { return sheets.Get(i); }
    const CExcelSST& GetSST() const { return sst; }
    CExcelSST& GetSST() { return sst; }
    CExcelFormatTable& GetFormats() { return formats; }
    const CExcelFormatTable& GetFormats() const { return formats; }
    CExcelXF* GetXF(int i) const { return formats.GetXF(i); }
    const CExcelNumericFormat& GetNumericFormat(int id) const { return *formats.GetFormat(id); }
    const CStr& GetLastError() const { return lastError; }
    // DATEMODE: date serials count from 1904-01-01.
    bool Is1904() const { return dates1904; }

    // A sheet's cells and rows go from `oldCells` to `newCells`; throws when
    // the workbook would hold more than kMaxCells.
    void ChargeCells(long long oldCells, long long newCells);

    // Writer side (in CExcelBookWriter.cpp): nothing that reads a workbook
    // calls these.
    void NewDefault();
    CExcelSheet* AddSheet(const CStr& sheetName);
    int AddFont(const CStr& fontName, int size, int style, int charset);
    CExcelFont* GetFont(int i) const;
    CExcelXF* AddXF(int fontIndex, int formatIndex, int alignment, bool wrap, int borderStyle,
                    int fillPattern, int patternColour, int backgroundColour);
    // Empties `stream` and writes the whole workbook stream into it.
    void WriteGlobals(CExcelRecordStream& stream);

private:
    void ReadSST(const CExcelRecord& record);
    void ReadSheets();
    void AddBoundSheet(const CExcelRecord& record);
    CExcelSheet* NewSheet(const CStr& sheetName, uint32_t offset);

    CStr name;
    CStr lastError;
    uint16_t codepage;
    uint16_t biffVersion;
    bool dates1904;
    RecordArray records;
    // Payload offsets at which CONTINUE records were appended to the SST.
    std::vector<uint32_t> sstBreaks;
    uint32_t scanStart;
    ProgressCallback progress;
    StyleArray styles;
    CExcelHeader header;
    CExcelBAT bat;
    CExcelBAT writerBat;
    PropertyArray properties;
    const CByteBuffer* workbookStream;
    SheetArray sheets;
    CExcelSST sst;
    CExcelFormatTable formats;
    CExcelPalette palette;
    long long cellsHeld;
};
