#include "platform/desktop/DesktopUrlOpener.h"

#include "platform/core/Log.h"
#include "platform/testing/TemporaryFolder.h"

#include <filesystem>
#include <fstream>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <sstream>

using namespace platform;

namespace {

void write(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

std::string read(const std::string& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// A fake dialler, named in a private set of desktop folders as the handler of tel: addresses,
// gets the address whole; a scheme nobody handles is refused and logged without its number.
TEST(DesktopUrlOpener, HandsTheAddressToTheDesktopsHandlerForItsScheme) {
    platform::testing::TemporaryFolder folder;
    const std::filesystem::path root = folder.path();
    for (const char* name : {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"})
        g_setenv(name, root.c_str(), TRUE);
    // GLib reads these folders once per process; ctest runs each test in a process of its own.
    if (root != g_get_user_data_dir() || root != g_get_user_config_dir())
        GTEST_SKIP() << "GLib read its desktop folders before this test; run it alone (ctest does)";
    const std::string dialled = folder.file("dialled");
    write(root / "dial", "#!/bin/sh\nprintf '%s' \"$1\" > '" + dialled + "'\n");
    std::filesystem::permissions(root / "dial", std::filesystem::perms::owner_all);
    write(root / "applications/dialler.desktop",
          "[Desktop Entry]\nType=Application\nName=Dialler\nExec=" + (root / "dial").string() +
              " %u\nMimeType=x-scheme-handler/tel;\n");
    write(root / "mimeapps.list", "[Default Applications]\nx-scheme-handler/tel=dialler.desktop\n");

    DesktopUrlOpener opener;
    EXPECT_TRUE(opener.openURL("tel:13800000000"));
    const gint64 end = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (read(dialled).empty() && g_get_monotonic_time() < end)
        g_usleep(10000);
    EXPECT_EQ(read(dialled), "tel:13800000000");

    std::string logged;
    ScopedLogSink sink([&](const std::string& line) { logged += line; });
    EXPECT_FALSE(opener.openURL("nodialler:13911112222"));
    EXPECT_NE(logged.find("nodialler"), std::string::npos) << logged;
    EXPECT_EQ(logged.find("13911112222"), std::string::npos) << logged;
}
