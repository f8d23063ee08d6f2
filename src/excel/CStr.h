// The workbook library's own 8-bit text type: a NUL-terminated heap block
// that each string owns alone. Positions and counts are bytes from 0; values
// outside the text are limited to it. Character classes and case mapping are
// those of the C locale, so bytes above 127 never change.
#pragma once

#include <cstddef>

class CByteBuffer;
class CVariant;

class CStr {
public:
    CStr();
    CStr(const char* text);  // NOLINT: implicit, so literals pass as CStr
    CStr(const CStr& other);
    CStr(char c, int count);
    explicit CStr(int value);
    explicit CStr(unsigned int value);
    CStr(const char* text, int count);
    explicit CStr(const CByteBuffer& buffer);
    ~CStr();

    CStr& operator=(const char* text);
    CStr& operator=(const CStr& other);
    CStr& operator=(CStr&& other) noexcept;  // swaps the blocks
    CStr& operator=(const CByteBuffer& buffer);
    CStr& operator=(char c);
    CStr& operator=(int value);
    CStr& operator=(unsigned int value);
    CStr& operator=(long value);
    CStr& operator=(float value);
    CStr& operator=(double value);
    // Defined beside CVariant: the text of its ToString.
    CStr& operator=(const CVariant& value);
    CStr& Assign(const char* text);

    int Length() const;
    bool IsEmpty() const { return text[0] == '\0'; }
    const char* c_str() const { return text; }
    char* c_str() { return text; }
    char& operator[](int i) { return text[i]; }
    char operator[](int i) const { return text[i]; }
    int Find(const char* pattern) const;

    CStr operator+(const char* other) const;
    CStr operator+(const CStr& other) const;
    CStr operator+(char c) const;

    CStr TrimLeft() const;
    CStr TrimRight() const;
    CStr Trim() const;
    CStr Lower() const;
    CStr Upper() const;
    CStr Capitalize() const;
    CStr Mid(int start, int count = -1) const;
    CStr WordAt(int pos) const;
    CStr Remove(const char* pattern) const;
    CStr Replace(const char* pattern, const char* with) const;
    CStr Unescape(char escape) const;

    CStr& operator+=(const char* other);
    CStr& operator+=(const CStr& other);
    CStr& operator+=(char c);
    void Empty();
    void SetLength(int n);
    void Insert(int pos, const char* other);
    void Insert(int pos, char c);
    void Delete(int pos, int count);
    void ReplaceAll(const char* pattern, const char* with);
    CStr& Cut(int pos, CStr* rest);
    CStr& CutAtWord(int pos, CStr* rest);

    int ToInt(int fallback) const;
    double ToReal(float fallback) const;

private:
    // Takes over a block made by the allocation helpers of CStr.cpp.
    struct Adopt {};
    CStr(Adopt, char* block);
    void Take(char* block);
    void AppendBytes(const char* bytes, size_t n);

    char* text;
};

CStr operator+(const char* left, const CStr& right);

bool operator==(const CStr& a, const CStr& b);
bool operator!=(const CStr& a, const CStr& b);
bool operator<(const CStr& a, const CStr& b);
bool operator<=(const CStr& a, const CStr& b);
bool operator>(const CStr& a, const CStr& b);
bool operator>=(const CStr& a, const CStr& b);
bool operator==(const CStr& a, const char* b);
bool operator!=(const CStr& a, const char* b);
bool operator<(const CStr& a, const char* b);
bool operator<=(const CStr& a, const char* b);
bool operator>(const CStr& a, const char* b);
bool operator>=(const CStr& a, const char* b);
bool operator==(const char* a, const CStr& b);
bool operator!=(const char* a, const CStr& b);
bool operator<(const char* a, const CStr& b);
bool operator<=(const char* a, const CStr& b);
bool operator>(const char* a, const CStr& b);
bool operator>=(const char* a, const CStr& b);
