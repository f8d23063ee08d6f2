// An ordered list of texts, each with an integer tag; the list owns its items.
// Indices are not tested: callers stay within the count (0 ... count when
// inserting).
#pragma once

#include "excel/CPointerArray.h"
#include "excel/CStr.h"

#include <cstddef>
#include <cstdint>

class CByteBuffer;

class CTextItem {
public:
    CTextItem() = default;
    CTextItem(const char* text) : text(text) {}  // NOLINT: implicit on purpose
    CTextItem(const CStr& text) : text(text) {}  // NOLINT: implicit on purpose
    // The first count bytes of text (all of it for a negative count).
    CTextItem(const char* text, int32_t tag, int count) : text(text, count), tag(tag) {}

    CTextItem& operator=(const CStr& other);
    CTextItem& operator=(const char* other);

    int32_t GetTag() const { return tag; }

    CStr text;
    int32_t tag = 0;
};

class CTextList {
public:
    explicit CTextList(size_t n = 0);
    CTextList(const CTextList& other);
    CTextList(const char* text, const CStr& separator);
    CTextList(const CStr& text, const CStr& separator);
    CTextList(const CByteBuffer& text, const CStr& separator);
    ~CTextList();

    // One item per piece between separators; nothing for an empty text or an
    // empty separator. A byte buffer counts up to its length or first byte 0.
    void Split(const char* text, const char* separator);
    void Split(const CStr& text, const char* separator);
    void Split(const CByteBuffer& text, const char* separator);

    void SetCount(size_t n);
    void Clear() { SetCount(0); }
    void Add(const char* text);
    void Add(const CStr& text);
    void Add(const char* text, int32_t tag, int count);
    void Add(const CTextItem& item);
    void AddAll(const CTextList& other);
    CTextList& operator+=(const CTextList& other);
    void InsertAt(size_t index, const CTextItem& item);
    void InsertAt(size_t index, const char* text, int32_t tag);
    void InsertAt(size_t index, const CTextList& other);
    void RemoveAt(size_t index);
    CTextList& operator=(const CTextList& other);
    // Removes every item whose text equals a text of other.
    CTextList& operator-=(const CTextList& other);

    std::ptrdiff_t Find(const char* text) const;
    std::ptrdiff_t FindTag(int32_t tag) const;
    void Sort();
    CStr Join(const char* separator) const;

    // One line per item, each ended by CR LF; false when it cannot be written.
    bool SaveFile(const CStr& path) const;
    // One item per line, at most 1023 bytes each, trailing control bytes
    // (codes 0 to 13) removed; false, with the list unchanged, when the file
    // cannot be opened.
    bool LoadFile(const CStr& path);

    size_t Count() const { return items.Count(); }
    CTextItem& Get(size_t index) { return *static_cast<CTextItem*>(items.Get(index)); }
    const CTextItem& Get(size_t index) const { return *static_cast<const CTextItem*>(items.Get(index)); }

private:
    void Append(CTextItem* item);
    void SplitBytes(const char* text, size_t length, const char* separator);

    CPointerArray items;
};
