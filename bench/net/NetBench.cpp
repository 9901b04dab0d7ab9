#include "bench/PairedTiming.h"
#include "platform/core/RunLoop.h"
#include "platform/net/CurlTransport.h"
#include "platform/net/HttpClient.h"
#include "platform/testing/LoopbackHttpServer.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <curl/curl.h>
#include <functional>
#include <string>

using namespace platform;
using platform::testing::LoopbackHttpServer;

namespace {

const char* const kReply = R"({"status":0,"msg":"ok","worker":{"id":"7","isopen":"1"}})";

// A page of twenty orders (about 12 KB), as the list screens receive.
std::string orderPage() {
    nlohmann::json orders = nlohmann::json::array();
    for (int i = 0; i < 20; ++i)
        orders.push_back({{"id", std::to_string(1000 + i)},
                          {"servicetype", "3"},
                          {"address", "上海市浦东新区世纪大道" + std::to_string(i) + "号"},
                          {"remark", std::string(400, 'r')},
                          {"price", "120.00"},
                          {"addtime", "1450000000"}});
    return nlohmann::json{{"status", 0}, {"volist", orders}}.dump();
}

// The eight fields of a typical order-list request.
const std::vector<std::pair<std::string, std::string>>& formFields() {
    static const std::vector<std::pair<std::string, std::string>> fields = {
        {"workerid", "7"},    {"type", "0"},      {"page", "0"},        {"lng", "121.473701"},
        {"lat", "31.230416"}, {"city", "上海市"}, {"phonetype", "ios"}, {"appversion", "2.3.0"}};
    return fields;
}

LoopbackHttpServer& server() {
    static LoopbackHttpServer instance(16);
    static bool ready = [] {
        instance.serve("/workerorderlist", {200, "application/json", kReply});
        instance.serve("/orderpage", {200, "application/json", orderPage(), 20});
        return true;
    }();
    (void)ready;
    return instance;
}

// The baseline: one reused easy handle, a blocking perform of the same form.
class RawCurl {
public:
    RawCurl() : easy_(curl_easy_init()) {
        curl_easy_setopt(easy_, CURLOPT_URL, server().url("/workerorderlist").c_str());
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &RawCurl::collect);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &body_);
        headers_ = curl_slist_append(nullptr, "Expect:");
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    }
    ~RawCurl() {
        curl_easy_cleanup(easy_);
        curl_slist_free_all(headers_);
    }
    bool post() {
        body_.clear();
        curl_mime* mime = curl_mime_init(easy_);
        for (const auto& [name, value] : formFields()) {
            curl_mimepart* part = curl_mime_addpart(mime);
            curl_mime_name(part, name.c_str());
            curl_mime_data(part, value.data(), value.size());
        }
        curl_easy_setopt(easy_, CURLOPT_MIMEPOST, mime);
        bool ok = curl_easy_perform(easy_) == CURLE_OK;
        curl_mime_free(mime);
        return ok && !body_.empty();
    }

private:
    static size_t collect(char* data, size_t size, size_t count, void* body) {
        static_cast<std::string*>(body)->append(data, size * count);
        return size * count;
    }
    CURL* easy_;
    curl_slist* headers_;
    std::string body_;
};

// The client as the app uses it: a POST of the form, JSON decoded, on the run loop.
class LoopClient {
public:
    LoopClient() : client_(std::make_shared<CurlTransport>(loop_), loop_) {}
    bool post() {
        auto request = HttpRequest::post(server().url("/workerorderlist"));
        request.acceptedContentTypes = {"application/json", "text/json", "text/javascript", "text/html",
                                        "text/css"};
        for (const auto& [name, value] : formFields())
            request.setField(name, value);
        int done = 0;
        client_.send(
            std::move(request), [&](const HttpResponse& r) { done = r.json.is_object() ? 1 : 2; },
            [&](const HttpError&) { done = 2; });
        loop_.runUntil([&] { return done != 0; }, 10);
        return done == 1;
    }
    RunLoop& loop() { return loop_; }
    HttpClient& client() { return client_; }

private:
    RunLoop loop_;
    HttpClient client_;
};

// Both posts in every iteration, alternating which goes first, so they share the machine's
// state; the figure is the median of the per-iteration ratios.
void BM_ClientOverRawCurlPost(benchmark::State& state) {
    RawCurl raw;
    LoopClient client;
    if (!raw.post() || !client.post()) { // warm connections
        state.SkipWithError("a request failed");
        return;
    }
    timePairs(
        state, [&] { return raw.post(); }, [&] { return client.post(); }, "raw_us", "client_us", 1e6);
}
BENCHMARK(BM_ClientOverRawCurlPost)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A 16 ms repeating timer on the client's loop, run until `done`: how late each beat fires.
class Beats {
public:
    void runUntil(LoopClient& client, const std::function<bool()>& done) {
        auto& loop = client.loop();
        auto timer = loop.scheduleTimer(0.016, true, [&](Timer& t) {
            double due = t.fireTime() - t.interval(); // already moved to the next beat
            lateness_.push_back(loop.clock().uptime() - due);
        });
        loop.runUntil(done, 30);
        timer->invalidate();
    }
    std::size_t count() const { return lateness_.size(); }
    // Counters named with `prefix`: the worst, the median and the 99th percentile beat.
    void report(benchmark::State& state, const std::string& prefix) {
        std::sort(lateness_.begin(), lateness_.end());
        state.counters[prefix + "worst_lateness_ms"] = lateness_.empty() ? 0 : lateness_.back() * 1000;
        state.counters[prefix + "median_lateness_ms"] =
            lateness_.empty() ? 0 : lateness_[lateness_.size() / 2] * 1000;
        state.counters[prefix + "p99_lateness_ms"] = percentile(0.99) * 1000;
        state.counters[prefix + "timer_beats"] = static_cast<double>(lateness_.size());
    }

private:
    // The nearest-rank percentile of the sorted beats: the least lateness that `share` of them
    // do not exceed.
    double percentile(double share) const {
        if (lateness_.empty())
            return 0;
        const auto rank = static_cast<std::size_t>(std::ceil(share * static_cast<double>(lateness_.size())));
        return lateness_[std::clamp<std::size_t>(rank, 1, lateness_.size()) - 1];
    }

    std::vector<double> lateness_;
};

// 200 requests at once (each answered after 20 ms with a page of orders) while a 16 ms
// repeating timer runs: how late does the timer fire? Each iteration also runs the same timer on
// the same loop with nothing in flight for about as many beats as a round of requests lasts
// (the idle_ counters), alternating which round goes first, so that both meet the same machine:
// what the idle round shows is the machine's own wake-up delay.
void BM_TwoHundredInFlightTimerLateness(benchmark::State& state) {
    constexpr int kRequests = 200;
    constexpr std::size_t kIdleBeats = 45;
    LoopClient client;
    Beats loaded, idle;
    bool ok = true;
    bool idleFirst = false;
    auto idleRound = [&] {
        const std::size_t end = idle.count() + kIdleBeats;
        idle.runUntil(client, [&] { return idle.count() >= end; });
    };
    for (auto _ : state) {
        if (idleFirst)
            idleRound();
        int done = 0, failed = 0;
        for (int i = 0; i < kRequests; ++i) {
            auto request = HttpRequest::post(server().url("/orderpage"));
            for (const auto& [name, value] : formFields())
                request.setField(name, value);
            client.client().send(
                std::move(request), [&](const HttpResponse&) { ++done; },
                [&](const HttpError&) {
                    ++done;
                    ++failed;
                });
        }
        loaded.runUntil(client, [&] { return done == kRequests; });
        ok = ok && failed == 0 && done == kRequests;
        if (!idleFirst)
            idleRound();
        idleFirst = !idleFirst;
    }
    if (!ok)
        state.SkipWithError("a request failed");
    loaded.report(state, "");
    idle.report(state, "idle_");
}
BENCHMARK(BM_TwoHundredInFlightTimerLateness)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace
