// The growth rule shared by the pointer array and the byte buffer: about one
// eighth more than asked for, at least 8 more, in steps of 8.
#pragma once

#include <cstddef>

// ((9 * n) / 64) * 8 + 8; throws CException when the result cannot be
// represented (or cannot be allocated in units of unitSize bytes plus spare).
size_t CapacityFor(size_t n, size_t unitSize = 1, size_t spare = 0);
