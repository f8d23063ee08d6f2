/*
 * Checks how CException builds its message and how that message survives being copied and
 * rethrown. GetMessage() gives the full text, with a file-and-line prefix and an optional detail
 * line. GetMessage(true) gives only the brief message. The second test wraps a caught exception's
 * full text inside a new exception and checks that the outer text still carries the inner file and
 * line.
 */
#include <gtest/gtest.h>

#include "excel/CException.h"

#include <string>

namespace {

TEST(CException, GivesFullOrBriefText)
{
    struct Case {
        CException error;
        const char* full;
        const char* brief;
    } cases[] = {
        {CException("Record size is negative, record @ offset 000020", "../src/excel/CExcelBook", 230),
         "Error in file ../src/excel/CExcelBook[230]: Record size is negative, record @ offset 000020",
         "Record size is negative, record @ offset 000020"},
        {CException("Can't read Excel file header"), "Can't read Excel file header", "Can't read Excel file header"},
        {CException("Key can't be NULL", "../src/CStringMap", 53, "more detail"),
         "Error in file ../src/CStringMap[53]: Key can't be NULL\nmore detail", "Key can't be NULL"},
        {CException("no line", "somewhere.cpp", 0, "ignored"), "no line", "no line"},
        {CException("negative line", "f", -3), "Error in file f[-3]: negative line", "negative line"},
    };
    for (const Case& c : cases) {
        // GetMessage returns a CStr, so it is turned into std::string to compare text rather than
        // pointers.
        EXPECT_EQ(std::string(c.error.GetMessage().c_str()), c.full);
        EXPECT_EQ(std::string(c.error.GetMessage(true).c_str()), c.brief);
    }
}

TEST(CException, TravelsByValueAndKeepsItsText)
{
    bool caught = false;
    try {
        try {
            throw CException("inner", "../src/excel/CExcelSheet", 12);
        } catch (const CException& e) {
            // The copy's full message is prefixed with a heading, so the expected outer text holds
            // both the heading and the inner file and line.
            CException copy(e);
            throw CException("Error parsing Workbook records:\n" + copy.GetMessage());
        }
    } catch (const CException& e) {
        EXPECT_STREQ(e.GetMessage().c_str(),
                     "Error parsing Workbook records:\nError in file ../src/excel/CExcelSheet[12]: inner");
        caught = true;
    }
    // Fails the test if the outer catch never ran, which the EXPECT inside it cannot report on its
    // own.
    EXPECT_TRUE(caught);
}

} // namespace
