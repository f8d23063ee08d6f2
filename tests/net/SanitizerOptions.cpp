// Under AddressSanitizer freed memory is filled with 0x55 bytes, so a value
// read from a libcurl handle after it was freed (libcurl itself is not
// instrumented) comes out as garbage and fails the test that checks it.
extern "C" const char* __asan_default_options()
{
    return "max_free_fill_size=1048576";
}
