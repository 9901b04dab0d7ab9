// Fontconfig, Pango and HarfBuzz keep their caches for the life of the process; not our leaks.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\n";
}
