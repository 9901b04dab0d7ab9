#pragma once

#include "sandbox/Form.h"
#include "sandbox/Store.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

// The platform's API: one method per action path, each answering a reply envelope.
class Actions {
public:
    explicit Actions(Store& store) : store_(store) {}

    // Every action path, without a leading slash.
    static std::vector<std::string> paths();
    static bool knows(const std::string& path);

    // Runs the action at the path (no leading slash) on a parsed form.
    nlohmann::json perform(const std::string& path, const Form& form);

    // Adds an open order of the given "types" (1 to 7) and answers the push payload the platform
    // sends for it. Keys the request leaves out are filled as a customer's order has them; a
    // refusal (status 400) lists the types.
    nlohmann::json pushNewOrder(const nlohmann::json& order);

    // How long other claims on a grabbed order are still taken (and lose).
    static constexpr std::chrono::seconds kRushWindow{5};

private:
    using Method = nlohmann::json (Actions::*)(const Form&);
    struct Entry {
        const char* path;
        Method method;
    };
    static const std::vector<Entry>& table();

    std::optional<nlohmann::json> needWorker(const Form& form, std::initializer_list<const char*> fields,
                                             Worker*& worker);
    std::optional<nlohmann::json> needOwnOrder(const Form& form, std::initializer_list<const char*> fields,
                                               Worker*& worker, Order*& order);
    static std::optional<nlohmann::json> needPassword(const Form& form, const Worker& worker);

    nlohmann::json login(const Form& form);
    nlohmann::json changePassword(const Form& form);
    nlohmann::json getWorkOpen(const Form& form);
    nlohmann::json setWorkOpen(const Form& form);
    nlohmann::json orderList(const Form& form);
    nlohmann::json checkOrder(const Form& form);
    nlohmann::json rushResult(const Form& form);
    nlohmann::json setPrice(const Form& form);
    nlohmann::json confirmPaid(const Form& form);
    nlohmann::json garmentTypes(const Form& form);
    nlohmann::json setGarmentPrice(const Form& form);
    nlohmann::json updateSchedule(const Form& form);
    nlohmann::json feedback(const Form& form);

    Store& store_;
    int newOrders_ = 0; // how many the admin endpoint added: the next sample's turn
};

} // namespace sandbox
