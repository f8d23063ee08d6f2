// Tests ask for impossible sizes on purpose: under AddressSanitizer a failed
// allocation must return null, as it does without it, instead of aborting.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1";
}
