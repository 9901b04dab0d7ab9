#include "orders/TRVNOrder.h"
#include "platform/core/JsonReader.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

// The order record as a reply fills it, and the way screens read its fields.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::Value dict =
        platform::JsonReader::read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (dict.is_discarded())
        return -1;
    const auto order = TRVNOrder::orderWithDict(dict);
    for (const auto* field :
         {&order->orderId(), &order->orderPrice(), &order->orderTip(), &order->orderStatus(),
          &order->orderTypes(), &order->orderDistance(), &order->orderCreatetime()}) {
        TRVNOrder::integerValue(*field);
        TRVNOrder::doubleValue(*field);
        TRVNOrder::text(*field);
    }
    // What is archived reads back as the same record.
    const platform::Value archive = order->encode();
    if (TRVNOrder::initWithCoder(archive)->encode() != archive)
        std::abort();
    return 0;
}
