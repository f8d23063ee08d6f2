/*
 * Reads and writes the shared string table. Read walks one payload already joined from the SST
 * record and its CONTINUE records; breaks lists the offsets where each CONTINUE began, so that a
 * string split there can take up the new 8-bit/16-bit flag byte. Add and AddUnique keep the string
 * list, the total reference count and byteSize, which is the size the written payload must reach.
 * FindText uses a hash index that is extended lazily up to the newest string. Write splits the
 * payload into SST and CONTINUE records and then writes an EXTSST record of lookup entries.
 */
#include "excel/CExcelSST.h"

#include <cstring>
#include <string>

#include "excel/ByteCodec.h"
#include "excel/CException.h"
#include "excel/CExcelRecordStream.h"
#include "excel/ExcelText.h"
#include "excel/RecordNames.h"

namespace {
const size_t kRecordRoom = 8224;

// A read position in the merged payload that knows where CONTINUE records began.
class SSTCursor
{
public:
    SSTCursor(const unsigned char* data_, size_t length_, const std::vector<uint32_t>& breaks_)
        : data(data_), length(length_), breaks(breaks_), at(8), nextBreak(0)
    {
        SkipBreaksUpTo(at);
    }

    bool Has(size_t n) const { return at + n <= length; }
    size_t At() const { return at; }
    uint8_t Byte() { return data[at++]; }
    uint16_t U16() { const uint16_t v = GetU16(data, at); at += 2; return v; }
    uint32_t U32() { const uint32_t v = GetU32(data, at); at += 4; return v; }
    // Clamped, so a run or phonetic size larger than what remains stops at the end of the payload.
    void Skip(size_t n) { at = n > length - at ? length : at + n; }

    // Reads `count` characters; where a CONTINUE begins inside them, its
    // first byte says whether the rest is 8-bit or 16-bit.
    bool Chars(std::string& text, size_t count, bool wide)
    {
        size_t left = count;
        while (left > 0) {
            SkipBreaksUpTo(at);
            // A damaged record may list a CONTINUE break beyond its payload.
            const size_t end =
                nextBreak < breaks.size() && breaks[nextBreak] < length ? breaks[nextBreak] : length;
            // At a break, the byte there is the new width flag; it is consumed, and the next break
            // becomes the current one.
            if (at == end) {
                if (at >= length)
                    return false;
                wide = (data[at] & 1) != 0;
                ++at;
                ++nextBreak;
                continue;
            }
            const size_t taken = AppendChars(text, data + at, end - at, left, wide);
            if (taken == 0)
                return false; // half a 16-bit character before a break
            at += taken * (wide ? 2 : 1);
            left -= taken;
        }
        return true;
    }

private:
    void SkipBreaksUpTo(size_t position)
    {
        while (nextBreak < breaks.size() && breaks[nextBreak] < position)
            ++nextBreak;
    }

    const unsigned char* data;
    size_t length;
    const std::vector<uint32_t>& breaks;
    size_t at;
    size_t nextBreak;
};
}

CExcelSST::CExcelSST()
    : totalCount(0), byteSize(8), indexed(0), book(nullptr)
{
}

void CExcelSST::Read(const unsigned char* data, size_t length, const std::vector<uint32_t>& breaks)
{
    SSTCursor cursor(data, length, breaks);
    std::string text;
    // Every string needs at least its 2-byte count and its flag byte; a shorter tail ends the
    // read.
    while (cursor.Has(3)) {
        const size_t count = cursor.U16();
        const uint8_t flags = cursor.Byte();
        size_t runs = 0, phonetic = 0;
        // With flag 0x08 a run count follows and 4 bytes per run are skipped after the characters;
        // with flag 0x04 a 32-bit size follows and that many bytes are skipped too.
        if (flags & 0x08) {
            if (!cursor.Has(2))
                break;
            runs = cursor.U16();
        }
        if (flags & 0x04) {
            if (!cursor.Has(4))
                break;
            phonetic = cursor.U32();
        }
        text.clear();
        // A string that breaks off stops the read, and the strings before it stay in the table.
        if (!cursor.Chars(text, count, (flags & 0x01) != 0))
            break;
        cursor.Skip(4 * runs);
        cursor.Skip(phonetic);
        // The text is cut at its first zero, because strings are kept as C strings.
        const size_t zero = text.find('\0');
        if (zero != std::string::npos)
            text.resize(zero);
        Add(text.c_str());
    }
}

unsigned CExcelSST::Add(const char* text)
{
    // Every Add is one more reference and adds 3 header bytes plus the text to byteSize, so "abc"
    // adds 6.
    ++totalCount;
    const unsigned i = Count();
    const int length = static_cast<int>(strlen(text));
    strings.Add(text, length, -1);
    byteSize += length + 3;
    return i;
}

unsigned CExcelSST::AddUnique(const char* text)
{
    const int found = FindText(text);
    if (found < 0)
        return Add(text);
    // A duplicate only counts as one more reference; byteSize does not change, which keeps Write's
    // size check valid.
    ++totalCount;
    return static_cast<unsigned>(found);
}

void CExcelSST::Clear()
{
    strings.Clear();
    index.Clear();
    indexed = 0;
    totalCount = 0;
    byteSize = 8;
}

unsigned CExcelSST::Count() const
{
    return static_cast<unsigned>(strings.Count());
}

const char* CExcelSST::Get(unsigned i) const
{
    return strings.Get(i).text.c_str();
}

void CExcelSST::BuildIndex() const
{
    // Only strings added since the last call are indexed; indexed is advanced inside a const
    // method.
    for (; indexed < Count(); ++indexed)
        index.Set(Get(indexed), indexed);
}

int CExcelSST::FindText(const char* text) const
{
    BuildIndex();
    const unsigned* found = index.Find(text);
    return found ? static_cast<int>(*found) : -1;
}

void CExcelSST::Write(CExcelRecordStream& stream) const
{
    const unsigned count = Count();
    if (count == 0)
        return;

    // The payload holds 8 bytes of counts, then for each string a 2-byte length, a flag byte of 0
    // and the 8-bit text.
    std::string payload(8, '\0');
    PutU32(&payload[0], 0, totalCount);
    PutU32(&payload[0], 4, count);
    std::vector<size_t> starts;
    for (unsigned i = 0; i < count; ++i) {
        const char* text = Get(i);
        const size_t length = strlen(text);
        starts.push_back(payload.size());
        unsigned char head[3] = {static_cast<unsigned char>(length & 0xFF),
                                 static_cast<unsigned char>(length >> 8), 0};
        payload.append(reinterpret_cast<const char*>(head), 3);
        payload.append(text, length);
    }
    // This end marker lets starts[i + 1] - starts[i] give the size of the last string too.
    starts.push_back(payload.size());
    // The size counted by Add must match the payload built here; otherwise this throws.
    if (payload.size() != byteSize)
        throw CException("Expected SST size doesn't match actual size.", "../src/excel/CExcelSST", 124);

    // There is one EXTSST entry per bucket of strings: 1000 strings give 1000 / 128 + 1 = 8, and
    // 2000 give 16.
    unsigned bucket = count / 128 + 1;
    if (bucket < 8)
        bucket = 8;
    if (bucket > 65535)
        bucket = 65535;

    std::string extsst(2, '\0');
    PutU16(&extsst[0], 0, static_cast<uint16_t>(bucket));
    auto addExtEntry = [&](uint32_t position, uint16_t offset) {
        char entry[8] = {0};
        PutU32(entry, 0, position);
        PutU16(entry, 4, offset);
        extsst.append(entry, 8);
    };

    // The first record holds the 8-byte counts; flush switches the id, so every later record is a
    // CONTINUE.
    std::string record(payload, 0, 8);
    uint16_t id = XL_SST;
    auto flush = [&]() {
        stream.WriteRecord(id, record.size(), record.data());
        record.clear();
        id = XL_CONTINUE;
    };
    for (unsigned i = 0; i < count; ++i) {
        const size_t size = starts[i + 1] - starts[i];
        // A string that an empty record holds starts one; a longer one is cut
        // only inside its characters, so its header and a first character
        // stay together.
        if (record.size() + size > kRecordRoom && (size <= kRecordRoom || record.size() + 4 > kRecordRoom))
            flush();
        // The first field is the string's absolute stream offset: the stream's length is where the
        // pending record will start, plus its 4-byte header and the bytes already held. The second
        // field is the offset inside the record, counting the header.
        if (i % bucket == 0)
            addExtEntry(static_cast<uint32_t>(stream.Length() + 4 + record.size()),
                        static_cast<uint16_t>(4 + record.size()));
        if (record.size() + size <= kRecordRoom) {
            record.append(payload, starts[i], size);
            continue;
        }
        // Fills the current record to exactly 8224 bytes.
        size_t done = kRecordRoom - record.size();
        record.append(payload, starts[i], done);
        while (done < size) {
            flush();
            // Each continuation starts with a flag byte of 0 followed by at most 8223 characters,
            // so it also stays within 8224 bytes.
            const size_t piece = size - done < kRecordRoom - 1 ? size - done : kRecordRoom - 1;
            record.push_back('\0');
            record.append(payload, starts[i] + done, piece);
            done += piece;
        }
    }
    if (!record.empty())
        flush();

    addExtEntry(0, 0);
    const size_t entries = (extsst.size() - 2) / 8;
    // The EXTSST payload is given a fixed size of 1018 bytes when it has at most 127 entries,
    // counting the zero entry, and 2042 bytes otherwise; resize zero-fills the unused space or
    // trims the entries.
    extsst.resize(entries <= 127 ? 1018 : 2042, '\0');
    stream.WriteRecord(XL_EXTSST, extsst.size(), extsst.data());
}
