/*
 * Keeps fonts in an owning list in index order and a map from key to font for lookups. Add returns
 * the index of an equal font when one exists, while AddFromRecord appends every record. NextIndex
 * places a filler at position 4 before any fifth font, so a font's list position always equals its
 * index; Write leaves the filler out.
 */
#include "excel/CExcelFontTable.h"

#include "excel/CExcelRecordStream.h"

namespace {

const int kMissingIndex = 4;

} // namespace

CExcelFontTable::CExcelFontTable() : keys(false) {}

CExcelFontTable::~CExcelFontTable()
{
    Clear();
}

void CExcelFontTable::Clear()
{
    keys.Clear();
    fontList.Clear();
}

CExcelFont* CExcelFontTable::FindKey(const CStr& key) const
{
    CExcelFont* const* found = keys.Find(key.c_str());
    return found != nullptr ? *found : nullptr;
}

void CExcelFontTable::SetDefaults()
{
    Clear();
    // The fifth call finds Count() at 4, so the filler takes index 4 and this font gets 5.
    Add("Arial", 10, 0, 0);
    Add("Arial", 10, 0, 1);
    Add("Arial", 10, 1, 1);
    Add("Arial", 11, 0, 1);
    Add("Arial", 11, 1, 0);
}

void CExcelFontTable::Append(CExcelFont* font)
{
    keys.Set(font->key, font);
    fontList.Add(font);
}

// The index the next font gets, after placing the filler where BIFF8 skips one.
int CExcelFontTable::NextIndex()
{
    int index = Count();
    if (index == kMissingIndex) {
        // The filler's key is "NOFONT-0-0-0", so a later Add of that font finds it.
        Append(new CExcelFont(kMissingIndex, "NOFONT", 0, 0, 0));
        index = kMissingIndex + 1;
    }
    return index;
}

int CExcelFontTable::Add(const CStr& name, int size, int style, int charset)
{
    CStr key = MakeFontKey(name, size, style, charset);
    if (CExcelFont* existing = FindKey(key))
        return existing->index;
    int index = NextIndex();
    Append(new CExcelFont(index, name, size, style, charset));
    return index;
}

int CExcelFontTable::AddFromRecord(int length, const void* bytes)
{
    CExcelFont* font = new CExcelFont(0, length, bytes);
    // The check runs before NextIndex so that the suffix uses the index the copy will get, e.g.
    // "Arial-10-0-0-6"; the map keeps the first font under the plain key and the copy still has
    // its own entry.
    bool duplicate = FindKey(font->key) != nullptr;
    int index = NextIndex();
    if (duplicate)
        font->key = font->key + "-" + CStr(index);
    font->index = index;
    Append(font);
    return index;
}

void CExcelFontTable::Write(CExcelRecordStream& stream) const
{
    for (int i = 0; i < Count(); ++i)
        if (i != kMissingIndex)
            stream.WriteRecord(*Get(i));
}
