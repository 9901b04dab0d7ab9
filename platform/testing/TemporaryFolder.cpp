/*
 * Creates a uniquely named folder under the system's temporary folder on construction and deletes
 * it with everything inside on destruction, ignoring any error while deleting.
 */
#include "platform/testing/TemporaryFolder.h"

#include <filesystem>
#include <stdexcept>
#include <stdlib.h>

namespace platform::testing {

TemporaryFolder::TemporaryFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "pelorin-XXXXXX").string();
    // mkdtemp overwrites the trailing XXXXXX of the buffer in place, so afterwards `pattern` holds
    // the path of the folder it created.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace platform::testing
