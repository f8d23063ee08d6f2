/*
 * Implements the owning text list: each item is a heap CTextItem whose pointer sits in the
 * CPointerArray, and Append, InsertAt, SetCount and RemoveAt are where items enter the array or
 * are deleted. Splitting copies the source and separator first, then clears the list and appends
 * one item per piece. Copying, merging, inserting and subtracting each handle the case where the
 * other list is this one. Loading reads a file whole into memory and cuts it into items of at most
 * 1023 bytes; saving writes each text followed by CR LF.
 */
#include "excel/CTextList.h"

#include "excel/CByteBuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Comparator for pointer arrays: each argument points at a CTextItem pointer, which is
// dereferenced once before the texts are compared in strcmp byte order.
int CompareTexts(const void* a, const void* b)
{
    const CTextItem* x = *static_cast<CTextItem* const*>(a);
    const CTextItem* y = *static_cast<CTextItem* const*>(b);
    return std::strcmp(x->text.c_str(), y->text.c_str());
}

// Counts bytes up to the buffer's length or its first byte 0, whichever comes first, and gives 0
// when the buffer has no data; the bytes "ab\0cd" with length 5 give 2.
size_t BufferTextLength(const CByteBuffer& buffer)
{
    const char* bytes = reinterpret_cast<const char*>(buffer.Data());
    return bytes ? strnlen(bytes, buffer.Length()) : 0;
}

} // namespace

// Assigning a text resets the tag to 0, so an item that is reused does not keep its old tag.
CTextItem& CTextItem::operator=(const CStr& other)
{
    text = other;
    tag = 0;
    return *this;
}

CTextItem& CTextItem::operator=(const char* other)
{
    text = other;
    tag = 0;
    return *this;
}

CTextList::CTextList(size_t n) { SetCount(n); }

CTextList::CTextList(const CTextList& other) { AddAll(other); }

CTextList::CTextList(const char* text, const CStr& separator) { Split(text, separator.c_str()); }

CTextList::CTextList(const CStr& text, const CStr& separator) { Split(text, separator.c_str()); }

CTextList::CTextList(const CByteBuffer& text, const CStr& separator) { Split(text, separator.c_str()); }

CTextList::~CTextList() { Clear(); }

// If items.Add throws, the unique_ptr deletes the item so it does not leak; once Add returns,
// ownership passes to the array.
void CTextList::Append(CTextItem* item)
{
    std::unique_ptr<CTextItem> owned(item);
    items.Add(item);
    owned.release();
}

void CTextList::SplitBytes(const char* source, size_t length, const char* separatorSource)
{
    // Both may be texts of this list, which Clear destroys.
    const std::string copy(source ? source : "", source ? length : 0);
    const std::string separator(separatorSource ? separatorSource : "");
    // Clearing here is why the copies above are needed; a null source still empties the list.
    Clear();
    size_t separatorLength = separator.size();
    if (copy.empty() || separatorLength == 0)
        return;
    const char* text = copy.data();
    const char* end = text + copy.size();
    const char* from = text;
    // Each pass appends the piece before the next separator: "a,,b" with "," gives "a", "", "b",
    // and "a," gives "a" and a final empty item.
    for (;;) {
        const char* hit = nullptr;
        // The scan runs only while at least one separator length of bytes remains, so memcmp never
        // reads past the end; matches never overlap because from jumps past each hit.
        for (const char* p = from; static_cast<size_t>(end - p) >= separatorLength; ++p)
            if (std::memcmp(p, separator.data(), separatorLength) == 0) {
                hit = p;
                break;
            }
        const char* pieceEnd = hit ? hit : end;
        Append(new CTextItem(CStr(from, static_cast<int>(pieceEnd - from))));
        if (!hit)
            break;
        from = hit + separatorLength;
    }
}

void CTextList::Split(const char* text, const char* separator)
{
    SplitBytes(text, text ? std::strlen(text) : 0, separator);
}

void CTextList::Split(const CStr& text, const char* separator)
{
    SplitBytes(text.c_str(), static_cast<size_t>(text.Length()), separator);
}

void CTextList::Split(const CByteBuffer& text, const char* separator)
{
    SplitBytes(reinterpret_cast<const char*>(text.Data()), BufferTextLength(text), separator);
}

// Shrinking deletes the surplus items before cutting the array; growing appends empty items with
// tag 0.
void CTextList::SetCount(size_t n)
{
    size_t old = items.Count();
    if (n < old) {
        for (size_t i = n; i < old; ++i)
            delete &Get(i);
        items.SetCount(n);
        return;
    }
    for (size_t i = old; i < n; ++i)
        Append(new CTextItem());
}

void CTextList::Add(const char* text) { Append(new CTextItem(text)); }

void CTextList::Add(const CStr& text) { Append(new CTextItem(text)); }

void CTextList::Add(const char* text, int32_t tag, int count) { Append(new CTextItem(text, tag, count)); }

void CTextList::Add(const CTextItem& item) { Append(new CTextItem(item)); }

void CTextList::AddAll(const CTextList& other)
{
    size_t n = other.Count();  // fixed first: a list added to itself doubles
    for (size_t i = 0; i < n; ++i)
        Add(other.Get(i));
}

CTextList& CTextList::operator+=(const CTextList& other)
{
    AddAll(other);
    return *this;
}

// The list gets its own heap copy; the unique_ptr frees it if the array insertion throws.
void CTextList::InsertAt(size_t index, const CTextItem& item)
{
    std::unique_ptr<CTextItem> copy(new CTextItem(item));
    items.InsertAt(index, copy.get());
    copy.release();
}

void CTextList::InsertAt(size_t index, const char* text, int32_t tag)
{
    // A count of -1 keeps the whole text.
    InsertAt(index, CTextItem(text, tag, -1));
}

void CTextList::InsertAt(size_t index, const CTextList& other)
{
    CTextList copies(other);  // other may be this list
    // The copies go in at consecutive indices and keep their order: inserting [x,y] at 1 into
    // [a,b] gives [a,x,y,b].
    for (size_t i = 0; i < copies.Count(); ++i)
        InsertAt(index + i, copies.Get(i));
}

void CTextList::RemoveAt(size_t index)
{
    // The item is deleted while its slot still exists, then the slot is removed.
    delete &Get(index);
    items.RemoveAt(index);
}

CTextList& CTextList::operator=(const CTextList& other)
{
    if (this == &other)
        return *this;
    // After this the counts match, and each item takes the text and tag of its counterpart through
    // the default copy assignment.
    SetCount(other.Count());
    for (size_t i = 0; i < other.Count(); ++i)
        Get(i) = other.Get(i);
    return *this;
}

CTextList& CTextList::operator-=(const CTextList& other)
{
    // Subtracting a list from itself removes everything, so clearing avoids lookups in a list that
    // is shrinking.
    if (this == &other) {
        Clear();
        return *this;
    }
    // The walk runs backward so that removing item i does not shift the indices still to be
    // visited.
    for (size_t i = Count(); i-- > 0;)
        if (other.Find(Get(i).text.c_str()) >= 0)
            RemoveAt(i);
    return *this;
}

// Exact, case-sensitive match on the text; the tag is ignored.
std::ptrdiff_t CTextList::Find(const char* text) const
{
    for (size_t i = 0; i < Count(); ++i)
        if (Get(i).text == text)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

std::ptrdiff_t CTextList::FindTag(int32_t tag) const
{
    for (size_t i = 0; i < Count(); ++i)
        if (Get(i).tag == tag)
            return static_cast<std::ptrdiff_t>(i);
    return -1;
}

// Orders by text in strcmp byte order, and tags move with their items.
void CTextList::Sort() { items.Sort(CompareTexts); }

// The separator goes only between items: ["a","b","c"] with ", " gives "a, b, c"; an empty list
// gives an empty text.
CStr CTextList::Join(const char* separator) const
{
    CStr joined;
    for (size_t i = 0; i < Count(); ++i) {
        if (i > 0)
            joined += separator;
        joined += Get(i).text;
    }
    return joined;
}

bool CTextList::SaveFile(const CStr& path) const
{
    File file(std::fopen(path.c_str(), "wb"));
    if (!file)
        return false;
    for (size_t i = 0; i < Count(); ++i)
        std::fprintf(file.get(), "%s\r\n", Get(i).text.c_str());
    return true;
}

bool CTextList::LoadFile(const CStr& path)
{
    File file(std::fopen(path.c_str(), "rb"));
    if (!file)
        return false;
    std::string bytes;
    char block[4096];
    for (size_t n; (n = std::fread(block, 1, sizeof block, file.get())) > 0;)
        bytes.append(block, n);
    // The list is cleared only after the file has opened and been read whole.
    Clear();
    const size_t maxLine = 1023;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t lineEnd = bytes.find('\n', at);
        // A line includes its LF; the last line may have none and then runs to the end of the
        // file.
        size_t next = lineEnd == std::string::npos ? bytes.size() : lineEnd + 1;
        if (next - at > maxLine) {
            // A long line goes on in the next item; a line end right after the
            // cut still belongs to this one.
            next = at + maxLine;
            if (bytes.compare(next, 1, "\n") == 0)
                next += 1;
            else if (bytes.compare(next, 2, "\r\n") == 0)
                next += 2;
        }
        // The min keeps an item at 1023 bytes when the cut also took a following line end; 1500
        // bytes then LF give an item of 1023 bytes and then one of 477.
        size_t n = std::min(next - at, maxLine);
        // Trailing bytes are trimmed: "ab\t\r\n" becomes "ab".
        while (n > 0 && static_cast<unsigned char>(bytes[at + n - 1]) <= 13)
            --n;
        Append(new CTextItem(CStr(bytes.data() + at, static_cast<int>(n))));
        at = next;
    }
    return true;
}
