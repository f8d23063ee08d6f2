/*
 * Loads an .xls workbook. Open resets all state and opens the file. LoadFromFile reads the
 * compound document's header, allocation table and directory, picks the "Workbook" stream or else
 * "Book", and scans it byte by byte for a BOF. For a globals substream, ParseGlobals merges
 * CONTINUE records into the record before them; HandleGlobalsRecord then dispatches each record
 * into fonts, formats, XFs, styles, the shared strings and the sheet list. ReadSheets then parses
 * each listed worksheet at its recorded offset, and every sheet is charged against the cell budget
 * through ChargeCells.
 */
#include "excel/CExcelBook.h"

#include <cstdio>
#include <memory>
#include <string>

#include "excel/ByteCodec.h"
#include "excel/CException.h"
#include "excel/ExcelText.h"
#include "excel/RecordNames.h"
#include "excel/RecordReader.h"

namespace {
// Closes the file on every way out of Open.
struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
}

CExcelBook::CExcelBook(const CStr& name_)
    : name(name_), codepage(0), biffVersion(0), dates1904(false), records(true), scanStart(0),
      workbookStream(nullptr), cellsHeld(0)
{
    // The sheet list and the SST get a pointer back to this book before anything is loaded.
    sheets.SetBook(this);
    sst.SetBook(this);
}

CExcelBook::~CExcelBook() = default;

void CExcelBook::Reset()
{
    // Returns every piece of reader and writer state to empty, so a second Open starts from
    // nothing.
    lastError = "";
    codepage = 0;
    biffVersion = 0;
    dates1904 = false;
    records.Clear();
    sstBreaks.clear();
    scanStart = 0;
    sheets.Clear();
    cellsHeld = 0;
    sst.Clear();
    formats.Clear();
    styles.Clear();
    header.SetDefaults();
    bat.Reset();
    writerBat.Reset();
    properties.Clear();
    workbookStream = nullptr;
}

int CExcelBook::Open(const CStr& path)
{
    Reset();
    // The unique_ptr closes the file both on return and when Load throws; a null pointer never
    // reaches fclose.
    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
    if (!file)
        throw CException(CStr("Can't open Excel file '") + path + "'");
    // Exceptions from Load are not caught here and reach the caller; a zero return means no
    // sheets, with lastError set.
    return Load(file.get()) != 0 ? 1 : 0;
}

int CExcelBook::Load(FILE* file)
{
    // LoadFromFile returns the sheet count, so zero means nothing was found.
    if (LoadFromFile(file) == 0) {
        lastError = "No sheets found";
        return 0;
    }
    return 1;
}

void CExcelBook::ReportProgress(const CStr& text, int percent)
{
    // The progress callback is optional; an empty std::function is skipped.
    if (progress)
        progress(text, percent);
}

int CExcelBook::LoadFromFile(FILE* file)
{
    ReportProgress("Loading file", 0);
    // The order matters: the BAT needs the header's sector size and counts, and the directory
    // needs both to follow stream chains.
    header.Read(file);
    bat.Read(header, file);
    ReadDirectory(properties, header, bat, file);
    const CExcelProperty* entry = FindProperty(properties, "Workbook");
    if (!entry)
        entry = FindProperty(properties, "Book");
    workbookStream = &entry->GetStream();

    // The first BOF record of the globals or of a worksheet, byte by byte.
    const size_t length = workbookStream->Length();
    // scanStart is zero after construction and after Reset, so the scan begins at the stream's
    // first byte.
    size_t position = scanStart;
    while (position < length) {
        const int type = SubstreamAt(*workbookStream, position);
        if (type == kGlobalsSubstream) {
            // The sheet list says where each worksheet's substream starts.
            ParseGlobals(position);
            ReadSheets();
            ReportProgress("Completed", 100);
            // Only the first globals BOF is used; the worksheets after it are reached through the
            // offsets in the sheet list.
            return SheetCount();
        }
        if (type == kWorksheetSubstream) {
            // A worksheet without globals (an older file's only sheet).
            CExcelSheet* sheet = NewSheet("Sheet 1", static_cast<uint32_t>(position));
            const size_t start = position;
            sheet->Parse(*workbookStream, position);
            // This guarantees the scan moves forward by at least one byte, so a sheet that
            // consumes nothing cannot stall the loop.
            if (position <= start)
                position = start + 1;
            continue;
        }
        ++position;
    }
    ReportProgress("Completed", 100);
    return SheetCount();
}

void CExcelBook::ReadSheets()
{
    for (int i = 0; i < SheetCount(); ++i) {
        CExcelSheet* sheet = sheets.Get(i);
        size_t position = sheet->GetStreamOffset();
        // A negative type means there is no BOF at the offset; the error shows the offset in six
        // hex digits, so 4660 appears as 001234.
        const int type = SubstreamAt(*workbookStream, position);
        // A listed sheet with no BOF where it should begin was never written
        // whole (a copy caught before its sheets' bytes arrived): an empty
        // sheet would pass for one without data.
        if (type < 0) {
            char offset[16];
            snprintf(offset, sizeof offset, "%06x", static_cast<unsigned>(position));
            throw CException(CStr("The sheet '") + sheet->GetName() + "' does not begin with a BOF record, @ offset " +
                             offset);
        }
        // Chart sheets and macro sheets keep the one empty cell of a new sheet.
        if (type != kWorksheetSubstream)
            continue;
        sheet->Parse(*workbookStream, position);
    }
}

int CExcelBook::ParseGlobals(size_t& position)
{
    // Clears what an earlier globals parse left, so records, breaks, SST and formats come only
    // from this substream.
    records.Clear();
    sstBreaks.clear();
    sst.Clear();
    formats.Clear();

    // A record and the CONTINUE records after it are gathered here first:
    // growing the record itself for each CONTINUE would copy it every time.
    std::vector<unsigned char> merged;
    uint16_t mergedId = 0;
    bool pending = false;
    auto flush = [&]() {
        // flush stores the merged payload as one record with id mergedId; it does nothing before
        // the first record.
        if (!pending)
            return;
        CExcelRecord* record = records.Add(new CExcelRecord(mergedId, 0, nullptr, false));
        record->SetData(merged.data(), static_cast<int>(merged.size()));
        pending = false;
    };
    RecordReader reader(*workbookStream, position, {"../src/excel/CExcelBook", 230});
    int percent = 0;
    while (reader.Next()) {
        if (reader.NewPercent(percent))
            ReportProgress("Reading workbook", percent);
        // The globals end here; the EOF's size is never looked at.
        if (reader.Id() == XL_EOF)
            break;
        const unsigned char* payload = reader.Payload();
        const size_t size = static_cast<size_t>(reader.Size());
        if (reader.Id() == XL_CONTINUE) {
            // A CONTINUE with no record before it is dropped. For an SST, the offset where each
            // continuation begins is kept: an 8224-byte SST followed by a CONTINUE gives a break
            // at 8224.
            if (pending) {
                if (mergedId == XL_SST)
                    sstBreaks.push_back(static_cast<uint32_t>(merged.size()));
                merged.insert(merged.end(), payload, payload + size);
            }
            continue;
        }
        flush();
        merged.assign(payload, payload + size);
        mergedId = reader.Id();
        pending = true;
    }
    flush();
    // Hands the caller the reader's position after the globals, which is past the EOF when one was
    // found.
    position = reader.Position();

    // Records are handled only after all are merged, and in stream order, so the biffVersion from
    // an earlier BOF applies to the FORMAT and BOUNDSHEET records after it.
    try {
        for (size_t i = 0; i < records.Count(); ++i)
            HandleGlobalsRecord(*records.Get(i));
    } catch (const CException& e) {
        // Any CException raised by a record is rethrown with a prefix naming the workbook records.
        throw CException(CStr("Error parsing Workbook records:\n") + e.GetMessage());
    }
    return SheetCount();
}

void CExcelBook::HandleGlobalsRecord(const CExcelRecord& record)
{
    const unsigned char* data = record.GetData();
    const int size = record.GetLength();
    switch (record.GetId()) {
    case XL_FONT:
    case XL_FONT_B3B4:
        formats.AddFontFromRecord(size, data);
        break;
    case XL_CODEPAGE:
        // A record shorter than two bytes leaves the value unchanged.
        if (size >= 2)
            codepage = GetU16(data, 0);
        break;
    case XL_DATEMODE:
        if (size >= 2)
            dates1904 = GetU16(data, 0) != 0;
        break;
    case XL_FILEPASS:
        // This stops the whole load, so no sheet of an encrypted workbook is read.
        throw CException("The workbook is encrypted (password protected) and can't be read");
    case XL_BOUNDSHEET:
        AddBoundSheet(record);
        break;
    case XL_XF:
        formats.AddXFFromRecord(data, size);
        break;
    case XL_SST:
        ReadSST(record);
        break;
    case XL_EXTSST:
        break;
    case XL_STYLE:
        styles.Add(new CExcelStyle(data, size));
        break;
    case XL_FORMAT:
        formats.SetFormatFromRecord(data, size, biffVersion);
        break;
    case XL_BOF:
        if (size >= 2)
            biffVersion = GetU16(data, 0);
        break;
    default:
        break;
    }
}

void CExcelBook::AddBoundSheet(const CExcelRecord& record)
{
    const unsigned char* data = record.GetData();
    const size_t size = static_cast<size_t>(record.GetLength());
    // A BOUNDSHEET shorter than four bytes has no offset and adds no sheet.
    if (size < 4)
        return;
    const uint32_t offset = GetU32(data, 0);
    // The name starts at byte 6; the last argument is true for BIFF8 (version 0x0600) and later.
    const std::string sheetName = RecordText(data, size, 6, 1, biffVersion > 0x05FF);
    NewSheet(sheetName.c_str(), offset);
}

CExcelSheet* CExcelBook::NewSheet(const CStr& sheetName, uint32_t offset)
{
    // The charge comes before the sheet is made, so a workbook over its budget throws without
    // adding the sheet.
    ChargeCells(0, kCellsPerSheet);
    return sheets.Add(new CExcelSheet(sheetName, offset, this));
}

void CExcelBook::ReadSST(const CExcelRecord& record)
{
    const size_t size = static_cast<size_t>(record.GetLength());
    // A copy of the last shared-string payload, for looking into a workbook.
    if (FILE* dump = fopen("tmp/sst", "w+")) {
        fwrite(record.GetData(), 1, size, dump);
        fclose(dump);
    }
    // The breaks tell the SST reader where the CONTINUE payloads were joined.
    sst.Read(record.GetData(), size, sstBreaks);
}

void CExcelBook::ChargeCells(long long oldCells, long long newCells)
{
    // For example, with 1000 held, a sheet growing from 64 to 200 gives 1136; cellsHeld only
    // changes when the result stays within the bound.
    const long long held = cellsHeld - oldCells + newCells;
    if (held > kMaxCells)
        throw CException(CStr("The workbook is too large: its sheets would hold more than ") +
                         CStr(static_cast<int>(kMaxCells)) + " cells");
    cellsHeld = held;
}
