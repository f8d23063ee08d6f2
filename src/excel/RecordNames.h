// Names of the BIFF record ids, for tracing records.
#pragma once

#include <cstdint>

// "UNKNOWN" for an id not in the table.
const char* RecordName(uint16_t id);
