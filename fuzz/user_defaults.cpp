#include "FuzzWorld.h"
#include "common/TRVNLoginViewController.h"
#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "common/TRVNUserData.h"
#include "platform/core/AppPaths.h"
#include "platform/core/UserDefaults.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>

// The defaults file as the app finds it at start: read, then every stored value the app
// reads back (the login, the switches, the host, the image host).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzWorld world;
    auto& defaults = platform::UserDefaults::standard();
    std::filesystem::create_directories(defaults.filePath().parent_path());
    std::ofstream(defaults.filePath(), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    defaults.reload();

    auto& user = TRVNUserData::sharedUserData();
    user.setData();
    TRVNUserData::defaultHOST();
    TRVNLoginViewController::imageHost();
    TRVNTool::someObjectForKey(defaultsKey::location);

    // What was read is written back unchanged, and reads back as itself.
    const platform::Value before = defaults.objectForKey(defaultsKey::loginInformation);
    defaults.setObject(platform::Value("w01"), defaultsKey::devToken);
    if (!defaults.synchronize())
        std::abort();
    defaults.reload();
    if (defaults.objectForKey(defaultsKey::loginInformation) != before)
        std::abort();
    return 0;
}
