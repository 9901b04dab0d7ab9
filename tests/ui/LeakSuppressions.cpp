// Fontconfig keeps its configuration for the life of the process; that is not our leak.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:libpango\nleak:libharfbuzz\n";
}
