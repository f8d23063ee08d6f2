/*
 * Implements a string that always holds one malloc block ending in a NUL and is never null, so
 * every member can run strlen on text directly. Blocks come from NewBlock, CopyBlock and
 * ResizeBlock, which throw std::bad_alloc rather than return null; texts built as new blocks are
 * handed over through the Adopt constructor or Take, which frees the old block. Numbers are
 * formatted through the C locale. Because lengths are measured with strlen, a text ends at its
 * first NUL byte.
 */
#include "excel/CStr.h"

#include "excel/CByteBuffer.h"
#include "excel/CLocaleC.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// A text must stay indexable by int, so longer blocks are refused.
char* NewBlock(size_t length)
{
    // The limit keeps length + 1 from overflowing and every length representable as int, which
    // Length, Find and the int positions rely on.
    if (length >= static_cast<size_t>(INT_MAX))
        throw std::bad_alloc();
    char* block = static_cast<char*>(std::malloc(length + 1));
    if (!block)
        throw std::bad_alloc();
    // Only the terminator is set; the caller fills bytes 0 to length - 1.
    block[length] = '\0';
    return block;
}

char* CopyBlock(const char* bytes, size_t length)
{
    char* block = NewBlock(length);
    // memcpy is skipped for length 0, so a null source with no length is never passed to it.
    if (length)
        std::memcpy(block, bytes, length);
    return block;
}

char* ResizeBlock(char* block, size_t length)
{
    if (length >= static_cast<size_t>(INT_MAX))
        throw std::bad_alloc();
    // Unlike NewBlock it leaves the terminator to the caller; when realloc fails the old block
    // stays, so the caller's text is still valid when bad_alloc is thrown.
    char* resized = static_cast<char*>(std::realloc(block, length + 1));
    if (!resized)
        throw std::bad_alloc();
    return resized;
}

// Character classes of the C locale, safe for every byte value.
bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool IsAlnum(unsigned char c) { return IsDigit(c) || IsUpper(c) || IsLower(c); }
// Punctuation here is any printable ASCII byte other than a letter or digit; bytes 127 and above
// are neither space nor punctuation.
bool IsPunct(unsigned char c) { return c > ' ' && c < 127 && !IsAlnum(c); }
char ToLower(char c) { return IsUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
char ToUpper(char c) { return IsLower(c) ? static_cast<char>(c - 'a' + 'A') : c; }

// printf under the C locale whatever the program's locale is.
template <typename... Args>
char* FormatBlock(const char* format, Args... args)
{
    CLocaleScope scope;
    // The first call measures and the second writes; a negative result gives an empty text.
    int n = std::snprintf(nullptr, 0, format, args...);
    char* block = NewBlock(n > 0 ? static_cast<size_t>(n) : 0);
    if (n > 0)
        std::snprintf(block, static_cast<size_t>(n) + 1, format, args...);
    return block;
}

size_t LengthOf(const char* text) { return text ? std::strlen(text) : 0; }
const char* OrEmpty(const char* text) { return text ? text : ""; }

// Maps a position into 0..length, e.g. -3 gives 0 and 10 on a 4-byte text gives 4.
size_t Clamp(int pos, size_t length)
{
    if (pos < 0)
        return 0;
    return static_cast<size_t>(pos) > length ? length : static_cast<size_t>(pos);
}

// Null counts as the empty text, so a null char pointer equals an empty CStr.
int Compare(const char* a, const char* b) { return std::strcmp(OrEmpty(a), OrEmpty(b)); }

} // namespace

CStr::CStr() : text(NewBlock(0)) {}

CStr::CStr(const char* source) : text(CopyBlock(source, LengthOf(source))) {}

CStr::CStr(const CStr& other) : text(CopyBlock(other.text, std::strlen(other.text))) {}

CStr::CStr(char c, int count)
{
    // A NUL fill would read back as empty anyway, so it and non-positive counts give the empty
    // text outright.
    size_t n = count > 0 && c != '\0' ? static_cast<size_t>(count) : 0;
    text = NewBlock(n);
    std::memset(text, c, n);
}

CStr::CStr(int value) : text(FormatBlock("%i", value)) {}

CStr::CStr(unsigned int value) : text(FormatBlock("%u", value)) {}

CStr::CStr(const char* source, int count)
{
    // The source need not be terminated within count bytes.
    size_t n = count >= 0 && source ? strnlen(source, static_cast<size_t>(count)) : LengthOf(source);
    // A negative count copies up to the terminator, and a null source copies nothing.
    text = CopyBlock(source, n);
}

CStr::CStr(const CByteBuffer& buffer)
{
    const char* bytes = reinterpret_cast<const char*>(buffer.Data());
    // Copies up to the buffer's first NUL or its length, whichever comes first; the copy is
    // terminated either way.
    text = CopyBlock(bytes, bytes ? strnlen(bytes, buffer.Length()) : 0);
}

// Takes over a finished block without copying; the string frees it later.
CStr::CStr(Adopt, char* block) : text(block) {}

CStr::~CStr() { std::free(text); }

// The old block is freed before the new one is stored, so the new block must not be the old one.
void CStr::Take(char* block)
{
    std::free(text);
    text = block;
}

CStr& CStr::operator=(const char* source)
{
    // Assigning a string its own c_str() does nothing; a pointer into the middle of text is copied
    // before the old block is freed.
    if (source != text)
        Take(CopyBlock(source, LengthOf(source)));
    return *this;
}

CStr& CStr::operator=(const CStr& other) { return *this = other.text; }

CStr& CStr::operator=(CStr&& other) noexcept
{
    // other receives this object's old block, a valid terminated text, so it stays usable and
    // frees that block itself.
    std::swap(text, other.text);
    return *this;
}

CStr& CStr::operator=(const CByteBuffer& buffer) { return *this = CStr(buffer); }

CStr& CStr::operator=(char c)
{
    // Assigning '\0' gives the empty text.
    char pair[2] = {c, '\0'};
    return *this = pair;
}

CStr& CStr::operator=(int value)
{
    Take(FormatBlock("%i", value));
    return *this;
}

CStr& CStr::operator=(unsigned int value)
{
    Take(FormatBlock("%u", value));
    return *this;
}

CStr& CStr::operator=(long value)
{
    Take(FormatBlock("%li", value));
    return *this;
}

// A float is widened and then formatted like a double, e.g. 1.5f becomes "1.500000".
CStr& CStr::operator=(float value) { return *this = static_cast<double>(value); }

CStr& CStr::operator=(double value)
{
    // %f always writes six decimals with a '.' point, e.g. 2.5 becomes "2.500000".
    Take(FormatBlock("%f", value));
    return *this;
}

CStr& CStr::Assign(const char* source) { return *this = source; }

// The length is counted with strlen on each call, in time linear in the text.
int CStr::Length() const { return static_cast<int>(std::strlen(text)); }

int CStr::Find(const char* pattern) const
{
    // An empty or null pattern matches at position 0.
    const char* hit = std::strstr(text, OrEmpty(pattern));
    return hit ? static_cast<int>(hit - text) : -1;
}

CStr CStr::operator+(const char* other) const
{
    size_t own = std::strlen(text);
    size_t more = LengthOf(other);
    // One block holds both parts; NewBlock has already put the terminator at own + more.
    char* block = NewBlock(own + more);
    std::memcpy(block, text, own);
    if (more)
        std::memcpy(block + own, other, more);
    return CStr(Adopt(), block);
}

CStr CStr::operator+(const CStr& other) const { return *this + other.text; }

CStr CStr::operator+(char c) const
{
    char pair[2] = {c, '\0'};
    // Adding '\0' leaves the text unchanged.
    return *this + pair;
}

CStr operator+(const char* left, const CStr& right) { return CStr(left) + right; }

CStr CStr::TrimLeft() const
{
    const char* start = text;
    // Only the space character is trimmed, not tabs or newlines, and the same holds for TrimRight.
    while (*start == ' ')
        ++start;
    return CStr(start);
}

CStr CStr::TrimRight() const
{
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ')
        --n;
    return CStr(Adopt(), CopyBlock(text, n));
}

CStr CStr::Trim() const { return TrimRight().TrimLeft(); }

CStr CStr::Lower() const
{
    CStr copy(*this);
    // Only ASCII letters change case; every other byte, including those of 128 and above, is kept.
    for (char* p = copy.text; *p; ++p)
        *p = ToLower(*p);
    return copy;
}

CStr CStr::Upper() const
{
    CStr copy(*this);
    for (char* p = copy.text; *p; ++p)
        *p = ToUpper(*p);
    return copy;
}

CStr CStr::Capitalize() const
{
    CStr copy(*this);
    char* p = copy.text;
    // Walks runs of ASCII letters and digits; a run longer than three bytes gets an uppercase
    // first byte and a lowercase rest, and shorter runs stay as they are, e.g. "the QUICK fox"
    // becomes "the Quick fox".
    while (*p) {
        char* run = p;
        while (IsAlnum(static_cast<unsigned char>(*p)))
            ++p;
        if (p - run > 3) {
            run[0] = ToUpper(run[0]);
            for (char* q = run + 1; q < p; ++q)
                *q = ToLower(*q);
        }
        // A byte that is not a letter or digit forms an empty run, so stepping over it keeps the
        // loop moving.
        if (p == run)
            ++p;
    }
    return copy;
}

CStr CStr::Mid(int start, int count) const
{
    size_t length = std::strlen(text);
    // A start past the end gives an empty text and a negative count takes the rest, e.g.
    // "abcdef".Mid(2, 3) is "cde".
    size_t from = Clamp(start, length);
    size_t n = length - from;
    if (count >= 0 && static_cast<size_t>(count) < n)
        n = static_cast<size_t>(count);
    return CStr(Adopt(), CopyBlock(text + from, n));
}

CStr CStr::WordAt(int pos) const
{
    size_t length = std::strlen(text);
    size_t p = Clamp(pos, length);
    auto byte = [this](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Backs up to just after a space or punctuation byte, skips leading punctuation, then takes
    // bytes up to the next space or punctuation other than an apostrophe. E.g. in "say don't!"
    // position 6 gives "don't", while position 8 stops backing up at the apostrophe and gives "t".
    while (p > 0 && !IsSpace(byte(p - 1)) && !IsPunct(byte(p - 1)))
        --p;
    while (p < length && IsPunct(byte(p)))
        ++p;
    size_t end = p;
    while (end < length && !IsSpace(byte(end)) && (!IsPunct(byte(end)) || byte(end) == '\''))
        ++end;
    return CStr(Adopt(), CopyBlock(text + p, end - p));
}

CStr CStr::Remove(const char* pattern) const { return Replace(pattern, ""); }

CStr CStr::Replace(const char* pattern, const char* with) const
{
    size_t patternLength = LengthOf(pattern);
    // An empty pattern would match everywhere, so the text comes back unchanged.
    if (patternLength == 0)
        return *this;
    CStr result;
    const char* from = text;
    // Matches do not overlap because scanning resumes past each hit, e.g. "aaa" with "aa" replaced
    // by "b" gives "ba".
    for (const char* hit; (hit = std::strstr(from, pattern)) != nullptr; from = hit + patternLength) {
        result.AppendBytes(from, static_cast<size_t>(hit - from));
        result.AppendBytes(OrEmpty(with), LengthOf(with));
    }
    result.AppendBytes(from, std::strlen(from));
    return result;
}

CStr CStr::Unescape(char escape) const
{
    if (escape == '\0')
        return *this;
    CStr result;
    const char* from = text;
    // A doubled escape byte yields one escape byte. An escape followed by a number, read by strtol
    // with base 0 (decimal, 0x hex, leading-0 octal, optional spaces and sign), yields the low
    // byte of its value. E.g. with '%', "a%65b" gives "aAb" and "%0x41" gives "A".
    for (const char* hit; (hit = std::strchr(from, escape)) != nullptr;) {
        result.AppendBytes(from, static_cast<size_t>(hit - from));
        if (hit[1] == escape) {
            result.AppendBytes(hit, 1);
            from = hit + 2;
            continue;
        }
        char* end = nullptr;
        long number = std::strtol(hit + 1, &end, 0);
        if (end == hit + 1) {
            // No number followed, so the lone escape byte is dropped and scanning goes on after
            // it.
            from = hit + 1;
            continue;
        }
        char byte = static_cast<char>(static_cast<unsigned long>(number) & 0xFF);
        // A value whose low byte is 0 is dropped, since it would end the text.
        if (byte != '\0')
            result.AppendBytes(&byte, 1);
        from = end;
    }
    result.AppendBytes(from, std::strlen(from));
    return result;
}

void CStr::AppendBytes(const char* bytes, size_t n)
{
    if (n == 0)
        return;
    size_t own = std::strlen(text);
    if (bytes >= text && bytes <= text + own) {
        // Appending a piece of this very text: the resize may move it.
        CStr copy(bytes, static_cast<int>(n));
        AppendBytes(copy.text, n);
        return;
    }
    // Each append reallocates to the exact new length, so a text built from many appends costs one
    // realloc per piece.
    text = ResizeBlock(text, own + n);
    std::memcpy(text + own, bytes, n);
    text[own + n] = '\0';
}

CStr& CStr::operator+=(const char* other)
{
    AppendBytes(other, LengthOf(other));
    return *this;
}

CStr& CStr::operator+=(const CStr& other) { return *this += other.text; }

CStr& CStr::operator+=(char c)
{
    // A NUL would end the text, so adding '\0' changes nothing.
    if (c != '\0')
        AppendBytes(&c, 1);
    return *this;
}

// A fresh zero-length block replaces the old one, which is freed rather than kept at its size.
void CStr::Empty() { Take(NewBlock(0)); }

void CStr::SetLength(int n)
{
    // A negative n counts as 0; growth is zero-filled, so Length() keeps the old value until bytes
    // are written, and shrinking cuts at n.
    size_t newLength = n > 0 ? static_cast<size_t>(n) : 0;
    size_t own = std::strlen(text);
    text = ResizeBlock(text, newLength);
    if (newLength > own)
        std::memset(text + own, 0, newLength - own);
    text[newLength] = '\0';
}

void CStr::Insert(int pos, const char* other)
{
    size_t more = LengthOf(other);
    if (more == 0)
        return;
    size_t own = std::strlen(text);
    // Through Clamp, positions past the end append and negative ones prepend.
    size_t at = Clamp(pos, own);
    char* block = NewBlock(own + more);
    std::memcpy(block, text, at);
    std::memcpy(block + at, other, more);
    // The own - at tail bytes follow the inserted text; NewBlock has set the terminator at own +
    // more.
    std::memcpy(block + at + more, text + at, own - at);
    Take(block);
}

void CStr::Insert(int pos, char c)
{
    char pair[2] = {c, '\0'};
    Insert(pos, pair);
}

void CStr::Delete(int pos, int count)
{
    size_t own = std::strlen(text);
    // A position outside the text or a non-positive count leaves the text unchanged; the block is
    // never shrunk.
    if (count <= 0 || pos < 0 || static_cast<size_t>(pos) >= own)
        return;
    size_t at = static_cast<size_t>(pos);
    size_t n = static_cast<size_t>(count);
    if (n > own - at)
        n = own - at;
    // The + 1 moves the terminator down as well, e.g. "abcdef".Delete(1, 2) gives "adef".
    std::memmove(text + at, text + at + n, own - at - n + 1);
}

void CStr::ReplaceAll(const char* pattern, const char* with)
{
    *this = Replace(pattern, with);
}

CStr& CStr::Cut(int pos, CStr* rest)
{
    size_t at = Clamp(pos, std::strlen(text));
    // rest is copied before the terminator is written at the cut; passing this object as rest only
    // cuts.
    if (rest && rest != this)
        *rest = text + at;
    // The block keeps its size; only the terminator moves.
    text[at] = '\0';
    return *this;
}

CStr& CStr::CutAtWord(int pos, CStr* rest)
{
    if (rest && rest != this)
        rest->Empty();
    size_t at = Clamp(pos, std::strlen(text));
    auto byte = [this](size_t i) { return static_cast<unsigned char>(text[i]); };
    // Inside a word, the cut moves back to just after the preceding space so the whole word goes
    // to rest. A word reaching back to position 0 is not cut, and rest stays empty. E.g. "hello
    // big world" at 8 keeps "hello " with rest "big world", and at 9 keeps "hello big" with rest "
    // world".
    if (byte(at) != '\0' && !IsSpace(byte(at))) {
        while (at > 0 && !IsSpace(byte(at)))
            --at;
        if (at == 0)
            return *this;
        ++at;
    }
    return Cut(static_cast<int>(at), rest);
}

int CStr::ToInt(int fallback) const
{
    CStr trimmed = Trim();
    if (trimmed.IsEmpty())
        return fallback;
    errno = 0;
    long value = std::strtol(trimmed.text, nullptr, 10);
    // ERANGE catches overflow where long is as wide as int; the range test catches it where long
    // is wider.
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return fallback;
    // strtol gives 0 for text without digits, so 0 is accepted only when the trimmed text is
    // exactly "0"; "00" and "-0" fall back too. Trailing characters are otherwise ignored, e.g.
    // "12abc" gives 12.
    if (value == 0 && trimmed != "0")
        return fallback;
    return static_cast<int>(value);
}

double CStr::ToReal(float fallback) const
{
    CStr trimmed = Trim();
    if (trimmed.IsEmpty())
        return fallback;
    errno = 0;
    double value = StrtodC(trimmed.text, nullptr);
    // Only ERANGE falls back, so text without a number gives 0.0 rather than the fallback; the
    // number is read with '.' as the decimal point.
    return errno == ERANGE ? static_cast<double>(fallback) : value;
}

// Comparisons are bytewise through strcmp, so uppercase sorts before lowercase and no locale
// collation applies.
bool operator==(const CStr& a, const CStr& b) { return Compare(a.c_str(), b.c_str()) == 0; }
bool operator!=(const CStr& a, const CStr& b) { return Compare(a.c_str(), b.c_str()) != 0; }
bool operator<(const CStr& a, const CStr& b) { return Compare(a.c_str(), b.c_str()) < 0; }
bool operator<=(const CStr& a, const CStr& b) { return Compare(a.c_str(), b.c_str()) <= 0; }
bool operator>(const CStr& a, const CStr& b) { return Compare(a.c_str(), b.c_str()) > 0; }
bool operator>=(const CStr& a, const CStr& b) { return Compare(a.c_str(), b.c_str()) >= 0; }
bool operator==(const CStr& a, const char* b) { return Compare(a.c_str(), b) == 0; }
bool operator!=(const CStr& a, const char* b) { return Compare(a.c_str(), b) != 0; }
bool operator<(const CStr& a, const char* b) { return Compare(a.c_str(), b) < 0; }
bool operator<=(const CStr& a, const char* b) { return Compare(a.c_str(), b) <= 0; }
bool operator>(const CStr& a, const char* b) { return Compare(a.c_str(), b) > 0; }
bool operator>=(const CStr& a, const char* b) { return Compare(a.c_str(), b) >= 0; }
bool operator==(const char* a, const CStr& b) { return Compare(a, b.c_str()) == 0; }
bool operator!=(const char* a, const CStr& b) { return Compare(a, b.c_str()) != 0; }
bool operator<(const char* a, const CStr& b) { return Compare(a, b.c_str()) < 0; }
bool operator<=(const char* a, const CStr& b) { return Compare(a, b.c_str()) <= 0; }
bool operator>(const char* a, const CStr& b) { return Compare(a, b.c_str()) > 0; }
bool operator>=(const char* a, const CStr& b) { return Compare(a, b.c_str()) >= 0; }
