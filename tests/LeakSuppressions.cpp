// Fontconfig, Pango and HarfBuzz keep their caches for the life of the process, and libXext its
// record of each display GL opened; not our leaks.
// Linked into every test executable, so a suite run by hand reports the same as under ctest.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\nleak:XextAddDisplay\n";
}

// GCC 12's LeakSanitizer, tracking the thread-local blocks of libraries opened with dlopen,
// takes the 16 bytes before a block that starts 16 bytes into a page for a glibc header; there
// lies the allocator's own, so it now and then records a made-up range and its scan at exit
// crashes ("Tracer caught signal 11"). Untracked, the blocks are still scanned: they are heap
// blocks reached from each thread's descriptor.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
