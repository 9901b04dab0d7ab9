/*
 * Keeps the platform's state as JSON records loaded from the seed, and answers lookups and list
 * queries on it. The constructor loads workers, then applies the demo password, then loads orders,
 * so that the demo account and each order's worker can be found; a bad entry throws
 * std::runtime_error. Record values are stored as text, except an order's ganxitype, which keeps
 * its JSON form. Lookups scan linearly and return pointers into the containers; lists are sorted
 * newest first by the leading number of createtime.
 */
#include "sandbox/Store.h"

#include "sandbox/Md5.h"

#include <algorithm>
#include <ctime>
#include <set>
#include <stdexcept>

namespace sandbox {

namespace {

using nlohmann::json;

// Only these keys are copied from a seed entry into its record; any other key is dropped.
const char* const kWorkerKeys[] = {"id",     "account", "name", "sex", "phone", "jianjie",
                                   "picurl", "shopid",  "city", "eid", "isopen"};
const char* const kOrderKeys[] = {"id",         "eid",      "mid",      "types",    "typename", "pid",
                                  "address",    "phone",    "name",     "price",    "tip",      "beizhu",
                                  "createtime", "status",   "paytype",  "distance", "field001", "field002",
                                  "field003",   "field004", "field005", "field006", "ganxitype"};

std::string textOf(const json& object, const char* key) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return {};
    }
    // Non-string values become their JSON text: 42 gives "42" and true gives "true"; a missing or
    // null key gives "".
    return found->is_string() ? found->get<std::string>() : found->dump();
}

// Reply values are texts, as the platform sends them; the seed may write numbers.
json textRecord(const json& source, const char* const* keys, size_t count) {
    json record = json::object();
    for (size_t i = 0; i < count; ++i) {
        // ganxitype is skipped here so that loadOrders can keep it as JSON rather than text.
        if (source.contains(keys[i]) && std::string(keys[i]) != "ganxitype") {
            record[keys[i]] = textOf(source, keys[i]);
        }
    }
    return record;
}

long long leadingNumber(const std::string& text) {
    try {
        // stoll reads the leading number: "1700000000x" gives 1700000000; text with no leading
        // number, or one out of range, gives 0.
        return std::stoll(text);
    } catch (const std::exception&) {
        return 0;
    }
}

bool newerFirst(const Order* a, const Order* b) {
    // Greater time first; stable_sort keeps the seed's order among equal times.
    return leadingNumber(a->record.value("createtime", "")) >
           leadingNumber(b->record.value("createtime", ""));
}

} // namespace

std::string Order::status() const {
    return record.value("status", "");
}

int Order::type() const {
    return static_cast<int>(leadingNumber(record.value("types", "")));
}

Store::Store(const json& seed) {
    if (!seed.is_object()) {
        throw std::runtime_error("the seed is not a JSON object");
    }
    loadWorkers(seed);
    applyDemo(seed);
    loadOrders(seed);
    // An absent garments key gives an empty object, so no city has categories.
    garments_ = seed.value("garments", json::object());
    if (!garments_.is_object()) {
        throw std::runtime_error("\"garments\" must map city names to category lists");
    }
}

void Store::loadWorkers(const json& seed) {
    std::set<std::string> ids;
    for (const json& entry : seed.value("workers", json::array())) {
        Worker worker{textRecord(entry, kWorkerKeys, std::size(kWorkerKeys)), textOf(entry, "password")};
        const std::string id = worker.record.value("id", "");
        // Each id must be non-empty and unique and each account non-empty; accounts themselves are
        // not checked for duplicates.
        if (id.empty() || worker.record.value("account", "").empty() || !ids.insert(id).second) {
            throw std::runtime_error("every worker needs a unique \"id\" and an \"account\"");
        }
        // An empty password leaves the worker without a digest; any other value must pass
        // isHexDigest.
        if (!worker.digest.empty() && !isHexDigest(worker.digest, false)) {
            throw std::runtime_error("worker " + id + ": \"password\" must be a lower-case MD5 digest");
        }
        workers_.push_back(std::move(worker));
    }
}

void Store::applyDemo(const json& seed) {
    if (!seed.contains("demo")) {
        return;
    }
    const json& demo = seed["demo"];
    // The demo's plain password replaces that worker's digest with its MD5; the first worker with
    // the account is the one changed.
    Worker* found = workerByAccount(textOf(demo, "account"));
    if (found == nullptr) {
        throw std::runtime_error("\"demo\" names an account that no worker has");
    }
    found->digest = md5Hex(textOf(demo, "password"));
}

void Store::loadOrders(const json& seed) {
    std::set<std::string> ids;
    for (const json& entry : seed.value("orders", json::array())) {
        // The seed's "worker" key names the assignee; without it the order has none.
        Order order{textRecord(entry, kOrderKeys, std::size(kOrderKeys)), textOf(entry, "worker"), {}, {}};
        const std::string id = order.record.value("id", "");
        if (id.empty() || !ids.insert(id).second) {
            throw std::runtime_error("every order needs a unique \"id\"");
        }
        if (!order.assignee.empty() && worker(order.assignee) == nullptr) {
            throw std::runtime_error("order " + id + " names an unknown worker");
        }
        if (entry.contains("ganxitype")) {
            order.record["ganxitype"] = entry["ganxitype"];
        }
        // New ids go on past the highest leading number: a seeded "17" makes the next new order
        // "18", and a non-numeric id counts as 0.
        nextOrderId_ = std::max(nextOrderId_, leadingNumber(id) + 1);
        orders_.push_back(std::move(order));
    }
}

Worker* Store::worker(const std::string& id) {
    auto found = std::find_if(workers_.begin(), workers_.end(),
                              [&](const Worker& w) { return w.record.value("id", "") == id; });
    return found == workers_.end() ? nullptr : &*found;
}

Worker* Store::workerByAccount(const std::string& account) {
    auto found = std::find_if(workers_.begin(), workers_.end(),
                              [&](const Worker& w) { return w.record.value("account", "") == account; });
    return found == workers_.end() ? nullptr : &*found;
}

Order* Store::order(const std::string& id) {
    auto found = std::find_if(orders_.begin(), orders_.end(),
                              [&](const Order& o) { return o.record.value("id", "") == id; });
    // Orders live in a deque, so this pointer survives later addOpenOrder calls.
    return found == orders_.end() ? nullptr : &*found;
}

std::vector<const Order*> Store::openOrders() const {
    std::vector<const Order*> open;
    for (const Order& order : orders_) {
        // Open means no assignee and status "0".
        if (order.assignee.empty() && order.status() == "0") {
            open.push_back(&order);
        }
    }
    std::stable_sort(open.begin(), open.end(), newerFirst);
    return open;
}

std::vector<const Order*> Store::ordersOf(const std::string& workerId, const std::string& status) const {
    std::vector<const Order*> mine;
    for (const Order& order : orders_) {
        // An empty status matches every status.
        if (order.assignee == workerId && (status.empty() || order.status() == status)) {
            mine.push_back(&order);
        }
    }
    std::stable_sort(mine.begin(), mine.end(), newerFirst);
    return mine;
}

const json* Store::garmentCategories(const std::string& city) const {
    auto found = garments_.find(city);
    return found == garments_.end() ? nullptr : &*found;
}

const Order& Store::addOpenOrder(json record) {
    const std::string id = std::to_string(nextOrderId_++);
    // Never older than the seed's orders, so a new order heads the open list whatever the clock says.
    long long now = static_cast<long long>(std::time(nullptr));
    // Example: with the clock at 100 and the newest createtime 150, the new order gets 151.
    for (const Order& existing : orders_) {
        now = std::max(now, leadingNumber(existing.record.value("createtime", "")) + 1);
    }
    Order order{textRecord(record, kOrderKeys, std::size(kOrderKeys)), {}, {}, {}};
    order.record["id"] = id;
    // Example: time 151 and id "18" give pid "SB15118".
    order.record["pid"] = "SB" + std::to_string(now) + id;
    order.record["createtime"] = std::to_string(now);
    order.record["status"] = "0";
    orders_.push_back(std::move(order));
    return orders_.back();
}

void Store::addFeedback(const std::string& workerId, const std::string& text) {
    feedback_.emplace_back(workerId, text);
}

std::vector<std::string> Store::portraitPaths() const {
    std::vector<std::string> paths;
    for (const Worker& worker : workers_) {
        paths.push_back(worker.record.value("picurl", ""));
    }
    // Workers without a picurl are dropped; duplicate paths stay.
    std::erase(paths, std::string());
    return paths;
}

std::vector<std::string> Store::garmentPicturePaths() const {
    std::vector<std::string> paths;
    for (const auto& [city, categories] : garments_.items()) {
        for (const json& category : categories) {
            // A category without a picurl gives "", which is dropped below.
            paths.push_back(textOf(category, "picurl"));
        }
    }
    std::erase(paths, std::string());
    return paths;
}

} // namespace sandbox
