#pragma once

#include <filesystem>

namespace platform {

// Where the app keeps its files. Every data folder is made on first use with mode 0700, and one
// found looser is tightened to 0700; the runtime folder is made 0700 but left as found.
//   root()      $XDG_DATA_HOME/pelorin-worker, else ~/.local/share/pelorin-worker
//   documents() root()/Documents         the user's files (archives, the local store)
//   library()   root()/Library           preferences and other app state
//   caches()    root()/Library/Caches    what may be thrown away (downloaded images)
//   runtime()   $XDG_RUNTIME_DIR/pelorin-worker, else root()/run   sockets of a running app
class AppPaths {
public:
    // Moves everything under another root (tests use a temporary folder). Once a root is
    // set, runtime() lives under it too, so parallel test processes never share sockets.
    // An empty path goes back to the default locations.
    static void setRoot(std::filesystem::path root);
    static std::filesystem::path root();
    static std::filesystem::path documents();
    static std::filesystem::path library();
    static std::filesystem::path caches();
    static std::filesystem::path runtime();

    // Creates the folder and any missing parents with mode 0700, and tightens the folder itself
    // to 0700 when it exists looser. False on failure, or when the folder is someone else's.
    static bool ensureDirectory(const std::filesystem::path& folder);
};

} // namespace platform
