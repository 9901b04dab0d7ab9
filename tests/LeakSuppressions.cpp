// Fontconfig, Pango and HarfBuzz keep their caches for the life of the process, and libXext its
// record of each display GL opened; not our leaks.
// Linked into every test executable, so a suite run by hand reports the same as under ctest.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\nleak:XextAddDisplay\n";
}
