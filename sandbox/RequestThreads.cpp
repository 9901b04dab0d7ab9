/*
 * Runs queued jobs on threads started on demand. enqueue starts a thread when queued jobs
 * outnumber idle threads and the ceiling allows; otherwise it wakes one waiting thread. Each
 * thread loops taking jobs until shutdown sets stopping_ and the queue is empty.
 */
#include "sandbox/RequestThreads.h"

namespace sandbox {

RequestThreads::~RequestThreads() {
    shutdown();
}

void RequestThreads::enqueue(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> held(mutex_);
        jobs_.push_back(std::move(job));
        // Example: with two idle threads and three queued jobs, a third thread starts; at the
        // ceiling the job waits for a free thread.
        if (idle_ < jobs_.size() && threads_.size() < ceiling_) {
            threads_.emplace_back([this] { work(); });
            return;
        }
    }
    wake_.notify_one();
}

void RequestThreads::work() {
    std::unique_lock<std::mutex> held(mutex_);
    for (;;) {
        ++idle_;
        wake_.wait(held, [this] { return !jobs_.empty() || stopping_; });
        --idle_;
        if (jobs_.empty()) {
            return; // stopping, and nothing left to do
        }
        auto job = std::move(jobs_.front());
        jobs_.pop_front();
        held.unlock();
        job();
        held.lock();
    }
}

void RequestThreads::shutdown() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> held(mutex_);
        stopping_ = true;
        threads.swap(threads_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads) {
        thread.join();
    }
}

} // namespace sandbox
