/*
 * Checks the month script that lists each month's yield, newest first, as one CR LF line per month
 * in the form mo[mx++]="date|Wh". Closed months carry their last day and the current month carries
 * today's date, with yields in whole watt-hours; a failed write is logged once.
 */
#include <gtest/gtest.h>
#include <wx/filename.h>

#include "../support/RecordingReporter.h"
#include "../support/TestEnvironment.h"
#include "SiteFixture.h"
#include "report/MonthScript.h"

namespace {

TEST(MonthScript, OneCrLfLinePerMonthNewestFirst)
{
    SiteFixture fx;
    // The fixture leaves the output directory uncreated, so the test makes it itself.
    wxFileName::Mkdir(fx.settings.OutputDir);
    RecordingReporter reporter;
    ASSERT_TRUE(WriteMonthScript(fx.settings, fx.model, fx.now, reporter));
    // From the fixture: November counts 16 days from the 15th, giving 160000; February 27 × 10 +
    // 20 = 290000; March 1 to 10 gives 9 × 10 + 12.5 = 102.5 kWh.
    EXPECT_EQ(ReadBytes(fx.Out(wxS("site/months.js"))),
              "mo[mx++]=\"10.03.09|102500\"\r\n"
              "mo[mx++]=\"28.02.09|290000\"\r\n"
              "mo[mx++]=\"31.01.09|310000\"\r\n"
              "mo[mx++]=\"31.12.08|310000\"\r\n"
              "mo[mx++]=\"30.11.08|160000\"\r\n");
    EXPECT_TRUE(reporter.log.empty());
}

TEST(MonthScript, YieldsAreWholeWattHoursWithoutGroups)
{
    SiteFixture fx;
    fx.settings.Inbetriebnahme = Date(1, 1, 2009);
    fx.now = Date(10, 2, 2009, 12, 0);
    // After the reset the days run from 1 January, so index 0 is 1 January and 40 is 10 February,
    // and the other days hold nothing, as the January total shows.
    ResetDayYields(fx.model, fx.settings.Inbetriebnahme, fx.now);
    fx.model.dayYields[0] = 1234.5;   // January
    fx.model.dayYields[40] = 2.5;     // 10 February
    // Day yields are kWh times 1000, written without group separators: 1234.5 becomes 1234500 and
    // 2.5 becomes 2500.
    EXPECT_EQ(MonthScript(fx.settings, fx.model, fx.now),
              "mo[mx++]=\"10.02.09|2500\"\r\n"
              "mo[mx++]=\"31.01.09|1234500\"\r\n");
}

TEST(MonthScript, AFailedWriteIsLogged)
{
    SiteFixture fx;   // the output directory does not exist
    RecordingReporter reporter;
    // The write fails, so the result is false and the log holds one line naming months.js.
    EXPECT_FALSE(WriteMonthScript(fx.settings, fx.model, fx.now, reporter));
    EXPECT_EQ(reporter.log, wxS("Fehler beim Erzeugen von months.js\n"));
}

} // namespace
