#pragma once
// The number formats, XF records and fonts of a workbook. Reading fills them
// from the globals records; writing takes the FORMAT, XF and FONT records from here.

#include "excel/CExcelFontTable.h"
#include "excel/CExcelNumericFormat.h"
#include "excel/CExcelXF.h"

class CExcelRecordStream;

class CExcelFormatTable {
public:
    static const int kDefaultXFCount = 21;

    CExcelFormatTable();
    CExcelFormatTable(const CExcelFormatTable&) = delete;
    CExcelFormatTable& operator=(const CExcelFormatTable&) = delete;

    // Default fonts, the built-in formats and the 21 default XFs.
    void Reset();
    // Empties the XFs and fonts; the number formats stay.
    void Clear();

    // A format for an id already known keeps its type and takes the new code.
    void SetFormat(int id, const CStr& text);
    // Handler of a FORMAT record: BIFF8 (version 0x0600 and up) holds a 16-bit
    // length, a flags byte and 8- or 16-bit characters; BIFF5 a length byte and
    // 8-bit characters. Nothing is read past the record; a record too short for
    // its id is ignored. Returns false when nothing was set.
    bool SetFormatFromRecord(const void* bytes, int length, int biffVersion);

    // Handler of an XF record (a short BIFF5 record is zero-filled).
    CExcelXF* AddXFFromRecord(const void* bytes, int length);
    CExcelXF* AddXFFromParts(int fontIndex, int formatIndex, int alignment, bool wrap,
                             int borderStyle, int fillPattern, int patternColour,
                             int backgroundColour);
    // Takes the XF over, numbers it and links it to its number format.
    CExcelXF* AddXF(CExcelXF* xf);
    int XFCount() const { return static_cast<int>(xfs.Count()); }
    // Null for an index that no XF record has.
    CExcelXF* GetXF(int i) const;

    // Throws the map's "Item for id=" error for an unknown id.
    CExcelNumericFormat* GetFormat(int id) const;
    CExcelNumericFormat* FindFormat(int id) const;
    int FormatCount() const;

    int AddFontFromRecord(int length, const void* bytes);
    int AddFont(const CStr& name, int size, int style, int charset);
    CExcelFontTable& Fonts() { return fonts; }
    const CExcelFontTable& Fonts() const { return fonts; }

    // FORMAT records of the custom and currency formats, then every XF.
    void Write(CExcelRecordStream& stream) const;
    void WriteAllFormats(CExcelRecordStream& stream) const;

private:
    void AddBuiltInFormats();
    void AddDefaultXFs();
    void WriteFormats(CExcelRecordStream& stream, bool all) const;

    CExcelNumericFormats numberFormats;
    XFArray xfs;
    CExcelFontTable fonts;
};
