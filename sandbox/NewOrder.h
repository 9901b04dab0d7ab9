#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace sandbox {

// The orders the admin endpoint adds: a whole open order of a service type, as a customer
// places one, so that its pushed card and its success screen show what a seeded order shows.
class NewOrder {
public:
    // The order keys of the `serial`th new order of `type` (1 to 7), with an appointment on one
    // of the next three days after `now` (seconds since 1970); nothing for another type.
    // Customers, remarks and details take turns by `serial`.
    static std::optional<nlohmann::json> sample(const nlohmann::json& type, int serial, long long now);
    // "1 钟点工, 2 干洗, …": what a refusal of another type lists.
    static std::string typeList();
};

} // namespace sandbox
