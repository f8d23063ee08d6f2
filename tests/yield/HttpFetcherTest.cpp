#include <gtest/gtest.h>

#include "TestEnvironment.h"
#include "yield/HttpFetcher.h"

namespace {

TEST(AddressForLog, HidesUserAndPassword)
{
    const struct {
        const char* address;
        const char* shown;
    } cases[] = {
        {"http://192.168.1.5/days.csv", "http://192.168.1.5/days.csv"},
        {"http://admin:geheim@192.168.1.5/days.csv", "http://***@192.168.1.5/days.csv"},
        {"http://admin@logger:8080", "http://***@logger:8080"},
        {"http://ad:ge/he@im@logger/x/min260610.csv", "http://***@logger/x/min260610.csv"},
        {"admin:geheim@logger/days.csv", "***@logger/days.csv"},
        {"http://logger/days.csv?mail=a@b", "http://logger/days.csv?mail=a@b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressForLog(U8(c.address)), U8(c.shown)) << c.address;
}

} // namespace
