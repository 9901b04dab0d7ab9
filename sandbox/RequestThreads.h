#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <httplib.h>
#include <mutex>
#include <thread>
#include <vector>

namespace sandbox {

// The server's connection threads: one per connection at work, started when none is idle, up to
// a ceiling. A fixed pool of a few threads lets a handful of slow clients hold every thread while
// a worker's request waits in the queue behind them.
class RequestThreads : public httplib::TaskQueue {
public:
    explicit RequestThreads(size_t ceiling) : ceiling_(ceiling) {}
    ~RequestThreads() override;

    void enqueue(std::function<void()> job) override;
    // Lets the queued jobs finish, then joins every thread.
    void shutdown() override;

private:
    void work();

    const size_t ceiling_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    size_t idle_ = 0;
    bool stopping_ = false;
};

} // namespace sandbox
