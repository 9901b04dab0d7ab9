#include "platform/core/Archive.h"

#include "orders/TRVNOrder.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// The archive reader, and an order read back from its archive. What it accepts is written
// and read again unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const platform::Value value = platform::Archive::decode(bytes);
    if (value.is_null())
        return 0;
    if (platform::Archive::decode(platform::Archive::encode(value)) != value)
        std::abort();
    const platform::Value order = TRVNOrder::initWithCoder(value)->encode();
    if (TRVNOrder::initWithCoder(order)->encode() != order)
        std::abort();
    return 0;
}
