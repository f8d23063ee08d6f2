#include "excel/CExcelBook.h"

#include <cstring>
#include <memory>
#include <string>

#include "excel/ByteCodec.h"
#include "excel/CException.h"
#include "excel/ExcelText.h"

namespace {
enum : uint16_t {
    kEOF = 0x000A,
    kDateMode = 0x0022,
    kFilePass = 0x002F,
    kFont = 0x0031,
    kFont2 = 0x0231,
    kContinue = 0x003C,
    kCodepage = 0x0042,
    kBoundSheet = 0x0085,
    kXF = 0x00E0,
    kSST = 0x00FC,
    kExtSST = 0x00FF,
    kStyle = 0x0293,
    kFormat = 0x041E,
    kBOF = 0x0809,
};
enum : uint16_t { kGlobals = 0x0005, kWorksheet = 0x0010 };

CStr HexOffset(size_t offset)
{
    char text[16];
    snprintf(text, sizeof text, "%06x", static_cast<unsigned>(offset));
    return CStr(text);
}

// Closes the file on every way out of Open.
struct FileCloser {
    void operator()(FILE* file) const { fclose(file); }
};
}

CExcelBook::CExcelBook(const CStr& name_)
    : name(name_), codepage(0), biffVersion(0), dates1904(false), records(true), scanStart(0),
      workbookStream(nullptr), cellsHeld(0)
{
    sheets.SetBook(this);
    sst.SetBook(this);
}

CExcelBook::~CExcelBook() = default;

void CExcelBook::Reset()
{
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
    std::unique_ptr<FILE, FileCloser> file(fopen(path.c_str(), "rb"));
    if (!file)
        throw CException(CStr("Can't open Excel file '") + path + "'");
    return Load(file.get()) != 0 ? 1 : 0;
}

int CExcelBook::Load(FILE* file)
{
    if (LoadFromFile(file) == 0) {
        lastError = "No sheets found";
        return 0;
    }
    return 1;
}

void CExcelBook::ReportProgress(const CStr& text, int percent)
{
    if (progress)
        progress(text, percent);
}

int CExcelBook::LoadFromFile(FILE* file)
{
    ReportProgress("Loading file", 0);
    header.Read(file);
    bat.Read(header, file);
    ReadDirectory(properties, header, bat, file);
    const CExcelProperty* entry = FindProperty(properties, "Workbook");
    if (!entry)
        entry = FindProperty(properties, "Book");
    workbookStream = &entry->GetStream();

    const unsigned char* data = workbookStream->Data();
    const size_t length = workbookStream->Length();
    size_t position = scanStart;
    while (position + 8 <= length) {
        if (GetU16(data, position) != kBOF) {
            ++position;
            continue;
        }
        const uint16_t type = GetU16(data, position + 6);
        if (type == kGlobals) {
            // The sheet list says where each worksheet's substream starts.
            ParseGlobals(position);
            ReadSheets();
            ReportProgress("Completed", 100);
            return SheetCount();
        }
        if (type == kWorksheet) {
            // A worksheet without globals (an older file's only sheet).
            CExcelSheet* sheet = NewSheet("Sheet 1", static_cast<uint32_t>(position));
            const size_t start = position;
            sheet->Parse(*workbookStream, position);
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
    const unsigned char* data = workbookStream->Data();
    const size_t length = workbookStream->Length();
    for (int i = 0; i < SheetCount(); ++i) {
        CExcelSheet* sheet = sheets.Get(i);
        size_t position = sheet->GetStreamOffset();
        // Chart sheets, macro sheets and offsets that name no worksheet
        // keep the one empty cell of a new sheet.
        if (position + 8 > length || GetU16(data, position) != kBOF ||
            GetU16(data, position + 6) != kWorksheet)
            continue;
        sheet->Parse(*workbookStream, position);
    }
}

int CExcelBook::ParseGlobals(size_t& position)
{
    records.Clear();
    sstBreaks.clear();
    sst.Clear();
    formats.Clear();

    const unsigned char* data = workbookStream->Data();
    const size_t length = workbookStream->Length();
    int lastPercent = -1;
    // A record and the CONTINUE records after it are gathered here first:
    // growing the record itself for each CONTINUE would copy it every time.
    std::vector<unsigned char> merged;
    uint16_t mergedId = 0;
    bool pending = false;
    auto flush = [&]() {
        if (!pending)
            return;
        CExcelRecord* record = records.Add(new CExcelRecord(mergedId, 0, nullptr, false));
        record->SetData(merged.data(), static_cast<int>(merged.size()));
        pending = false;
    };
    while (position + 4 <= length) {
        const size_t start = position;
        const uint16_t id = GetU16(data, position);
        const int16_t size = static_cast<int16_t>(GetU16(data, position + 2));
        position += 4;
        const int percent = static_cast<int>(position * 100 / length);
        if (percent != lastPercent) {
            lastPercent = percent;
            ReportProgress("Reading workbook", percent);
        }
        if (id == kEOF)
            break;
        if (size < 0)
            throw CException(CStr("Record size is negative, record @ offset ") + HexOffset(start),
                             "../src/excel/CExcelBook", 230);
        if (position + size > length)
            throw CException(CStr("Record runs past the end of the stream, record @ offset ") +
                             HexOffset(start));
        const unsigned char* payload = data + position;
        position += size;
        if (id == kContinue) {
            if (pending) {
                if (mergedId == kSST)
                    sstBreaks.push_back(static_cast<uint32_t>(merged.size()));
                merged.insert(merged.end(), payload, payload + size);
            }
            continue;
        }
        flush();
        merged.assign(payload, payload + size);
        mergedId = id;
        pending = true;
    }
    flush();

    try {
        for (size_t i = 0; i < records.Count(); ++i)
            HandleGlobalsRecord(*records.Get(i));
    } catch (const CException& e) {
        throw CException(CStr("Error parsing Workbook records:\n") + e.GetMessage());
    }
    return SheetCount();
}

void CExcelBook::HandleGlobalsRecord(const CExcelRecord& record)
{
    const unsigned char* data = record.GetData();
    const int size = record.GetLength();
    switch (record.GetId()) {
    case kFont:
    case kFont2:
        formats.AddFontFromRecord(size, data);
        break;
    case kCodepage:
        if (size >= 2)
            codepage = GetU16(data, 0);
        break;
    case kDateMode:
        if (size >= 2)
            dates1904 = GetU16(data, 0) != 0;
        break;
    case kFilePass:
        throw CException("The workbook is encrypted (password protected) and can't be read");
    case kBoundSheet:
        AddBoundSheet(record);
        break;
    case kXF:
        formats.AddXFFromRecord(data, size);
        break;
    case kSST:
        ReadSST(record);
        break;
    case kExtSST:
        break;
    case kStyle:
        styles.Add(new CExcelStyle(data, size));
        break;
    case kFormat:
        formats.SetFormatFromRecord(data, size, biffVersion);
        break;
    case kBOF:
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
    if (size < 4)
        return;
    const uint32_t offset = GetU32(data, 0);
    const std::string sheetName = RecordText(data, size, 6, 1, biffVersion > 0x05FF);
    NewSheet(sheetName.c_str(), offset);
}

CExcelSheet* CExcelBook::NewSheet(const CStr& sheetName, uint32_t offset)
{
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
    sst.Read(record.GetData(), size, sstBreaks);
}

void CExcelBook::ChargeCells(long long oldCells, long long newCells)
{
    const long long held = cellsHeld - oldCells + newCells;
    if (held > kMaxCells)
        throw CException(CStr("The workbook is too large: its sheets would hold more than ") +
                         CStr(static_cast<int>(kMaxCells)) + " cells");
    cellsHeld = held;
}

void CExcelBook::NewDefault()
{
    styles.Clear();
    formats.Reset();
    sheets.Clear();
    cellsHeld = 0;
}

CExcelSheet* CExcelBook::AddSheet(const CStr& sheetName)
{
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

unsigned RoundUpSteps(unsigned a, unsigned b, unsigned c)
{
    const unsigned span = b - a;
    return span % c != 0 ? span / c + c : span / c;
}
