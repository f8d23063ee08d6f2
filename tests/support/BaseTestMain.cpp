// Test main for code on wxBase: the toolkit initialised without a display.
#include <gtest/gtest.h>
#include <wx/init.h>

#include "TestEnvironment.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    wxInitializer init;
    if (!init.IsOk())
        return 2;
    InstallTestHandlers();
    return RUN_ALL_TESTS();
}
