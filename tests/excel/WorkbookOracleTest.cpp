// Workbooks from independent writers read as xlrd reads them: xlwt files
// written at test time, LibreOffice and gnumeric files committed beside
// their making script. Numbers are compared by value, texts by bytes (xlrd's
// text narrowed to Windows-1252), dates to the minute.
//
// Differences from xlrd that are ours by design:
// - a boolean or error cell (BOOLERR) is not read: it is empty, and lies
//   outside our table when no other cell stretches the table over it; a
//   formula's boolean or error result reads "1", "0" or "ERROR";
// - formula results never read as dates (they carry no cell format);
// - a NUMBER record with a date-only format reads as a number (xlrd: a date);
// - a date format is recognised by its text ("dd", "yy", "hh", ... in it),
//   so a format whose code also holds "$" (a currency or locale tag) is not
//   a date for us; none of the fixtures has one.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "ProgramTempDir.h"
#include "excel/WorkbookTables.h"

namespace {

const std::string kFixtures = std::string(HELIOVANE_FIXTURES) + "/workbooks";

struct OracleCell {
    int row, column;
    std::string kind, value;
};

struct OracleSheet {
    std::string name;
    std::vector<OracleCell> cells;
};

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

std::vector<std::string> Split(const std::string& line)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        parts.push_back(line.substr(start, tab - start));
    parts.push_back(line.substr(start));
    return parts;
}

std::string RunCommand(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    if (pclose(pipe) != 0)
        ADD_FAILURE() << "command failed: " << command;
    return output;
}

std::vector<OracleSheet> Oracle(const std::string& path)
{
    std::vector<OracleSheet> sheets;
    const std::string output = RunCommand("/usr/bin/python3 " + kFixtures + "/oracle.py '" + path + "'");
    size_t start = 0;
    for (size_t end; (end = output.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::vector<std::string> parts = Split(output.substr(start, end - start));
        if (parts[0] == "sheet" && parts.size() == 2)
            sheets.push_back({FromHex(parts[1]), {}});
        else if (parts[0] == "cell" && parts.size() == 5 && !sheets.empty())
            sheets.back().cells.push_back({std::stoi(parts[1]), std::stoi(parts[2]), parts[3], parts[4]});
    }
    return sheets;
}

// Days from 1899-12-30 of a proleptic Gregorian date.
double Serial(int year, int month, int day)
{
    year -= month <= 2;
    const int era = (year >= 0 ? year : year - 399) / 400;
    const int yoe = year - era * 400;
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097.0 + doe - 719468 + 25569;
}

// "MM/DD/YYYY HH:MM" as a serial, or NaN.
double ParseDateText(const std::string& text)
{
    int month, day, year, hour, minute;
    char tail;
    if (sscanf(text.c_str(), "%2d/%2d/%4d %2d:%2d%c", &month, &day, &year, &hour, &minute, &tail) != 5 ||
        text.size() != 16)
        return NAN;
    return Serial(year, month, day) + (hour * 60 + minute) / 1440.0;
}

// Our text for a number: plain digits, or fixed notation (five decimals for
// whole values, eight otherwise), or exponent form above 1e16.
testing::AssertionResult SameNumber(const std::string& ours, double expected)
{
    char* end = nullptr;
    const double value = strtod(ours.c_str(), &end);
    if (ours.empty() || *end != 0)
        return testing::AssertionFailure() << "\"" << ours << "\" is not a number, expected " << expected;
    const double tolerance = std::fabs(expected) > 1e16 ? std::fabs(expected) * 1e-5 : 5e-9 + std::fabs(expected) * 1e-15;
    if (std::fabs(value - expected) > tolerance)
        return testing::AssertionFailure() << "\"" << ours << "\" differs from " << expected;
    return testing::AssertionSuccess();
}

testing::AssertionResult SameCell(const std::string& ours, const OracleCell& cell)
{
    if (cell.kind == "text")
        return ours == FromHex(cell.value) ? testing::AssertionSuccess()
                                           : testing::AssertionFailure() << "\"" << ours << "\" != \"" << FromHex(cell.value) << "\"";
    if (cell.kind == "number")
        return SameNumber(ours, std::stod(cell.value));
    if (cell.kind == "date") {
        const double expected = std::stod(cell.value), got = ParseDateText(ours);
        // Ours shows whole minutes of the time rounded to the second.
        if (std::isnan(got) || std::fabs(got - expected) >= 1.0 / 1440)
            return testing::AssertionFailure() << "\"" << ours << "\" is not the date " << cell.value;
        return testing::AssertionSuccess();
    }
    // A BOOLERR cell reads empty, a formula's result "1", "0" or "ERROR".
    const std::string result = cell.kind == "bool" ? cell.value : "ERROR";
    return ours.empty() || ours == result ? testing::AssertionSuccess()
                                          : testing::AssertionFailure() << "\"" << ours << "\" for a " << cell.kind << " cell";
}

// A cell where our text differs from xlrd's value on purpose.
struct Difference {
    const char* file;
    size_t sheet;
    int row, column;
    const char* ours;
};

const Difference kDifferences[] = {
    // 06:30 on a day written as NUMBER with the day format DD.MM.YYYY: a number for us.
    {"dates.xls", 0, 6, 0, "41460.27083333"},
    {"dates1904.xls", 0, 6, 0, "39998.27083333"},
};

const Difference* FindDifference(const std::string& path, size_t sheet, int row, int column)
{
    const std::string file = path.substr(path.rfind('/') + 1);
    for (const Difference& d : kDifferences)
        if (file == d.file && d.sheet == sheet && d.row == row && d.column == column)
            return &d;
    return nullptr;
}

void ExpectAsOracleReads(const std::string& path)
{
    SCOPED_TRACE(path);
    WorkbookTables tables;
    ASSERT_TRUE(tables.Load(path));
    const std::vector<OracleSheet> oracle = Oracle(path);
    ASSERT_EQ(tables.GetCount(), static_cast<int>(oracle.size()));
    for (size_t s = 0; s < oracle.size(); ++s) {
        const SheetTable& table = tables.sheets[s];
        SCOPED_TRACE(oracle[s].name);
        EXPECT_EQ(table.name, oracle[s].name);
        ASSERT_GE(table.GetRowCount(), 1);
        const int width = table.rows[0].GetCount();
        ASSERT_GE(width, 1);
        std::vector<std::vector<bool>> seen(table.rows.size(), std::vector<bool>(width, false));
        for (const OracleCell& cell : oracle[s].cells) {
            SCOPED_TRACE(testing::Message() << "row " << cell.row << " column " << cell.column);
            const bool unread = cell.kind == "bool" || cell.kind == "error";
            if (unread && (cell.row >= table.GetRowCount() || cell.column >= width))
                continue;
            ASSERT_LT(cell.row, table.GetRowCount());
            ASSERT_LT(cell.column, width);
            const std::string& ours = table.rows[cell.row].cells[cell.column];
            if (const Difference* d = FindDifference(path, s, cell.row, cell.column)) {
                EXPECT_EQ(ours, d->ours);
            } else {
                EXPECT_TRUE(SameCell(ours, cell));
            }
            seen[cell.row][cell.column] = true;
        }
        for (int r = 0; r < table.GetRowCount(); ++r) {
            ASSERT_EQ(table.rows[r].GetCount(), width) << "row " << r;
            for (int c = 0; c < width; ++c) {
                if (!seen[r][c]) {
                    EXPECT_EQ(table.rows[r].cells[c], "") << "row " << r << " column " << c;
                }
            }
        }
    }
}

// The xlwt workbooks, written once per test process into its own folder
// (ctest runs the tests side by side), which goes when the process ends.
class XlwtWorkbooks
{
public:
    XlwtWorkbooks() : dir(ProgramTempDir() + "/xlwt_workbooks")
    {
        RunCommand("/usr/bin/python3 " + kFixtures + "/xlwt_workbooks.py '" + dir + "'");
    }
    const std::string dir;
};

std::string XlwtFolder()
{
    static const XlwtWorkbooks workbooks;
    return workbooks.dir;
}

TEST(WorkbookOracle, XlwtWorkbooks)
{
    for (const char* name : {"numbers.xls", "texts.xls", "dates.xls", "dates1904.xls", "booleans.xls", "sheets.xls", "sparse.xls"})
        ExpectAsOracleReads(XlwtFolder() + "/" + name);
}

// The used range that the file records reaches a formatted blank far out;
// the table spans the cells that hold values, as xlrd's does.
TEST(WorkbookOracle, AFormattedBlankFarOutCostsNothing)
{
    WorkbookTables tables;
    ASSERT_TRUE(tables.Load(XlwtFolder() + "/sparse.xls"));
    ASSERT_EQ(tables.GetCount(), 1);
    EXPECT_EQ(tables.sheets[0].GetRowCount(), 2);
    EXPECT_EQ(tables.sheets[0].rows[0].GetCount(), 2);
    EXPECT_EQ(tables.sheets[0].rows[1].cells[1], "12.50000000");
}

TEST(WorkbookOracle, CommittedWorkbooks)
{
    const std::string list = RunCommand("ls '" + kFixtures + "'");
    int files = 0;
    size_t start = 0;
    for (size_t end; (end = list.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string name = list.substr(start, end - start);
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xls") == 0) {
            ExpectAsOracleReads(kFixtures + "/" + name);
            ++files;
        }
    }
    EXPECT_GE(files, 3);
}

// The texts the importer parses, exactly.
TEST(WorkbookOracle, CellTextsAsTheImporterReadsThem)
{
    struct Case {
        const char* file;
        int row, column;
        const char* text;
    };
    const Case cases[] = {
        {"numbers.xls", 0, 0, "12"},          // RK, whole
        {"numbers.xls", 1, 0, "-7"},
        {"numbers.xls", 0, 8, "800"},         // last of a MULRK run
        {"numbers.xls", 7, 0, "12.50000000"}, // not whole
        {"numbers.xls", 10, 0, "-3"},         // whole double written as RK
        {"numbers.xls", 3, 3, "2.50000000"},  // 0.00 format: still a number
        {"dates.xls", 0, 0, "06/17/2000 00:00"}, // day format: date and time
        {"dates.xls", 2, 0, "06/17/2000 22:48"},
        {"dates.xls", 3, 0, "12/31/2010 23:59"},
        {"dates1904.xls", 0, 0, "06/17/2000 00:00"},
        {"dates1904.xls", 2, 0, "06/17/2000 22:48"},
        {"booleans.xls", 0, 0, ""}, // BOOLERR: not read
        {"booleans.xls", 0, 1, ""},
        {"booleans.xls", 1, 0, ""},
        {"texts.xls", 1, 1, "Gr\xFC\xDF" "e aus K\xF6ln"},
        {"texts.xls", 2, 1, "Preis 5 \x80"},
        {"texts.xls", 4, 1, "Kanji ??"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << " row " << c.row << " column " << c.column);
        WorkbookTables tables;
        ASSERT_TRUE(tables.Load(XlwtFolder() + "/" + c.file));
        ASSERT_LT(c.row, tables.sheets[0].GetRowCount());
        ASSERT_LT(c.column, tables.sheets[0].rows[c.row].GetCount());
        EXPECT_EQ(tables.sheets[0].rows[c.row].cells[c.column], c.text);
    }
}

} // namespace
