#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sandbox {

struct Worker {
    nlohmann::json record; // the keys a login reply carries under "worker"
    std::string digest;    // lower-case MD5 of the password
    nlohmann::json schedule = nlohmann::json::object();
};

struct Order {
    nlohmann::json record; // the keys an order list reply carries
    std::string assignee;  // worker id; "" while the order is open
    std::vector<std::string> claimants;
    std::chrono::steady_clock::time_point firstClaim{};

    std::string status() const;
    int type() const;
};

// The platform's state, in memory, seeded from a JSON file. Callers hold lock() for
// every read and write: the HTTP server answers on several threads.
class Store {
public:
    // Throws std::runtime_error naming what is wrong with the seed.
    explicit Store(const nlohmann::json& seed);

    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(mutex_); }

    Worker* worker(const std::string& id);
    Worker* workerByAccount(const std::string& account);
    Order* order(const std::string& id);
    // Open orders, newest first.
    std::vector<const Order*> openOrders() const;
    // The worker's orders, newest first; only those of the status when it is not "".
    std::vector<const Order*> ordersOf(const std::string& workerId, const std::string& status) const;
    // The dry-cleaning categories of a city; null when the city has none.
    const nlohmann::json* garmentCategories(const std::string& city) const;
    // A new open order from the given keys; the store fills in id, pid, time and status.
    const Order& addOpenOrder(nlohmann::json record);
    void addFeedback(const std::string& workerId, const std::string& text);
    // The picture paths the seed names: worker photos, garment categories.
    std::vector<std::string> portraitPaths() const;
    std::vector<std::string> garmentPicturePaths() const;

private:
    void loadWorkers(const nlohmann::json& seed);
    void loadOrders(const nlohmann::json& seed);
    void applyDemo(const nlohmann::json& seed);

    std::mutex mutex_;
    std::vector<Worker> workers_;
    std::deque<Order> orders_; // a deque keeps references stable as orders are added
    nlohmann::json garments_;
    std::vector<std::pair<std::string, std::string>> feedback_;
    long long nextOrderId_ = 1;
};

} // namespace sandbox
