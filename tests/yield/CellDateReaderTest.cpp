#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "FormerCellDates.h"
#include "yield/TextHelpers.h"
#include "yield/YieldModel.h"

namespace {

// TZ for the test's lifetime (nullptr: unset, the system's zone), then back.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_)
            old_ = old;
        if (zone)
            setenv("TZ", zone, 1);
        else
            unsetenv("TZ");
        tzset();
    }
    ~ZoneScope()
    {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

// Reads every text both ways, the time format and the date format, with one
// reader for all as the import uses it; returns how many read as a date.
int ExpectSameAsParseFormat(const std::vector<wxString>& texts)
{
    CellDateReader reader;
    int dates = 0;
    for (const wxString& text : texts) {
        for (const bool withTime : {false, true}) {
            wxDateTime expected, got;
            long long key = 0;
            const bool was = ReadCellDateByParseFormat(text, withTime, expected);
            const bool is = reader.Read(text, withTime, got, key);
            EXPECT_EQ(is, was) << "\"" << text.utf8_str() << "\" withTime " << withTime;
            if (!is || !was)
                continue;
            ++dates;
            EXPECT_EQ(got.GetValue(), expected.GetValue())
                << "\"" << text.utf8_str() << "\" withTime " << withTime << ": "
                << got.FormatISOCombined().utf8_str() << " for " << expected.FormatISOCombined().utf8_str();
            EXPECT_EQ(key, DayKey(expected)) << "\"" << text.utf8_str() << "\"";
        }
    }
    return dates;
}

std::vector<wxString> TableTexts()
{
    std::vector<wxString> texts;
    for (const char* t : {
             // plain, one-digit fields, trailing text that ParseFormat ignores
             "12/11/2026", "12/11/2026 13:45", "1/2/2020", "01/02/2020 1:05", "1/2/2020 7:5", "1/2/2020abc",
             "12/11/2026 13:45:59", "12/11/2026 13", "12/11/2026 13:", "1/2/20207:05", "1/2/12345",
             "1/2/2020 123:45", "1/2/2020 12:345",
             // white space between date and time: any amount, tabs, none
             "1/2/2020  \t 7:05", "12/11/2026\t13:45", "12/11/2026\n13:45",
             // refused: leading text, empty fields, wrong separators, ranges
             "", " 1/2/2020", "x1/2/2020", "1//2020", "1-1-2020", "1/1/", "1/1/ 2020", "/1/2020",
             "0/1/2020", "13/1/2020", "001/1/2020", "1/0/2020", "1/32/2020", "1/1/2020 24:00",
             "1/1/2020 23:60", "1/1/2020 -1:00", "1/1/2020 :30",
             // month lengths and leap years
             "2/29/2021", "2/29/2020", "2/30/2020", "4/31/2020", "4/30/2020", "2/29/2000", "2/29/2100",
             "2/29/1900", "12/31/2037 23:59", "1/1/2038 00:00", "1/1/1971 00:00", "12/31/1970 23:59",
             // years of one to four digits, outside the C library's range
             "1/1/0", "1/1/20", "6/15/999", "1/1/0000", "12/31/9999 23:59", "7/1/1969 12:00", "1/1/1970 0:30",
             // summer time in Amsterdam: gaps and repeated hours, days around them
             "3/29/2026 2:30", "3/29/2026 2:00", "3/29/2026 3:00", "3/29/2026 1:59", "3/29/2026",
             "3/28/2026 23:00", "3/30/2026 0:00", "10/25/2026 2:30", "10/25/2026 2:00", "10/25/2026 3:00",
             "10/25/2026 1:59", "10/25/2026", "10/24/2026 2:30", "10/26/2026 2:30", "3/26/2017 2:15",
             "10/29/2017 2:45", "3/31/2024 2:05", "10/27/2024 2:55"}) {
        texts.push_back(wxString::FromUTF8(t));
    }
    // characters that are not ASCII: no-break space, full-width and
    // Arabic-Indic digits, superscripts
    for (const wchar_t* t : {L"12/11/2026\u00a013:45", L"\uff11/1/2020", L"\u0661/1/2020", L"1/1/202\u00b9",
                             L"1/1/2020 \u00b2:00", L"1/1/2020\u200312:00", L"1/1/2020\u300012:00"})
        texts.push_back(wxString(t));
    return texts;
}

// Texts near the cells' form: fields of random width and value (out of
// range too), the years around the data and the C library's range edges,
// times at summer-time changes, and random edits (a character dropped,
// doubled, replaced or added).
std::vector<wxString> RandomTexts(int count)
{
    std::mt19937 random(20261214);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const wxString junk = wxS("0123456789/: \tx-.");
    auto field = [&](int value, int width) {
        wxString s = wxString::Format(wxS("%d"), value);
        while (static_cast<int>(s.length()) < width)
            s.Prepend(wxS("0"));
        return s;
    };
    const int years[] = {2016, 2020, 2024, 2026, 1970, 1971, 2037, 2038, 1969, 0, 99, 999, 2100};
    std::vector<wxString> texts;
    for (int i = 0; i < count; ++i) {
        const bool summerChange = below(3) == 0;
        const int year = summerChange ? 2016 + below(12) : years[below(13)];
        const int month = summerChange ? (below(2) ? 3 : 10) : below(14);
        const int day = summerChange ? 24 + below(8) : below(33);
        const int hour = summerChange ? 1 + below(3) : below(26);
        const int minute = below(62);
        wxString s = field(month, below(3)) + wxS("/") + field(day, below(3)) + wxS("/") +
                     field(year, below(5)) + wxString(below(4) == 0 ? wxS("") : wxS(" ")) +
                     field(hour, below(3)) + wxS(":") + field(minute, below(3));
        for (int edits = below(3) == 0 ? 1 + below(2) : 0; edits > 0 && !s.empty(); --edits) {
            const size_t at = static_cast<size_t>(below(static_cast<int>(s.length())));
            switch (below(4)) {
            case 0: s.erase(at, 1); break;
            case 1: s.insert(at, s[at]); break;
            case 2: s[at] = junk[static_cast<size_t>(below(static_cast<int>(junk.length())))]; break;
            default: s.insert(at, junk[static_cast<size_t>(below(static_cast<int>(junk.length())))]); break;
            }
        }
        texts.push_back(s);
    }
    return texts;
}

class CellDateReaderTest : public testing::TestWithParam<const char*> {};

TEST_P(CellDateReaderTest, ReadsTheTableAsParseFormat)
{
    const ZoneScope zone(GetParam());
    EXPECT_GT(ExpectSameAsParseFormat(TableTexts()), 40);
}

TEST_P(CellDateReaderTest, ReadsRandomTextsAsParseFormat)
{
    const ZoneScope zone(GetParam());
    EXPECT_GT(ExpectSameAsParseFormat(RandomTexts(4000)), 1000);
}

// Every five minutes through the year of both summer-time changes, the
// readings' order: the offsets sampled as the import meets them.
TEST_P(CellDateReaderTest, ReadsAYearOfReadingsAsParseFormat)
{
    const ZoneScope zone(GetParam());
    std::vector<wxString> texts;
    for (int day = 0; day < 365; ++day) {
        const CalendarDay date = [&] {
            CalendarDay d;
            d.year = 2026;
            for (int k = 0; k < day; ++k)
                d.Next();
            return d;
        }();
        const wxString prefix = date.Format(wxS("%m/%d/%Y "));
        for (int minute = 0; minute < 24 * 60; minute += day % 7 == 0 || day > 300 ? 5 : 55)
            texts.push_back(prefix + wxString::Format(wxS("%02d:%02d"), minute / 60, minute % 60));
    }
    ExpectSameAsParseFormat(texts);
}

INSTANTIATE_TEST_SUITE_P(Zones, CellDateReaderTest, testing::Values(nullptr, "Europe/Amsterdam"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return info.param ? std::string("Amsterdam") : std::string("TzUnset");
                         });

} // namespace
