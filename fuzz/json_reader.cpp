#include "platform/core/JsonReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// The reader of every outside JSON text: what it accepts stays within the nesting limit and
// reads back as itself once written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const platform::Value value = platform::JsonReader::read(text);
    const int depth = platform::JsonReader::depth(text);
    if (value.is_discarded())
        return 0;
    if (depth > platform::JsonReader::maxDepth)
        std::abort();
    if (platform::JsonReader::read(value.dump()) != value)
        std::abort();
    return 0;
}
