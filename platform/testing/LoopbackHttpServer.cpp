/*
 * Runs a cpp-httplib server on loopback on a background thread. A pre-routing hook records each
 * request's client port, and a fixed handler serves POST /echo. A catch-all GET/POST handler sends
 * everything else to answer(), which counts the hit and plays the reply stored by serve(). Both
 * share one mutex. The destructor raises stopping_ first, so delays in progress end early, then
 * stops the server and joins its thread.
 */
#include "platform/testing/LoopbackHttpServer.h"

#include <chrono>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace platform::testing {

namespace {

// Parts without a filename are plain fields, reported with their content; parts with one are
// files, reported only by name, type and size, e.g. part photo with a.jpg of 2048 bytes becomes
// files.photo {filename a.jpg, content_type ..., size 2048}.
nlohmann::json describeForm(const httplib::Request& request) {
    nlohmann::json form = {{"fields", nlohmann::json::object()}, {"files", nlohmann::json::object()}};
    for (const auto& [name, part] : request.files) {
        if (part.filename.empty())
            form["fields"][name] = part.content;
        else
            form["files"][name] = {{"filename", part.filename},
                                   {"content_type", part.content_type},
                                   {"size", part.content.size()}};
    }
    return form;
}

} // namespace

LoopbackHttpServer::LoopbackHttpServer(int threads) : server_(std::make_unique<httplib::Server>()) {
    // Replaces the default task queue, so the pool has the requested number of worker threads.
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    // Replies go out in several writes; without this, Nagle waits for a delayed ACK (40 ms).
    server_->set_tcp_nodelay(true);
    server_->set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        std::lock_guard lock(mutex_);
        // Each connection comes from its own client port, so the set's size counts connections:
        // one kept-alive connection adds one entry however many requests it carries.
        clientPorts_.insert(request.remote_port);
        // Unhandled lets routing go on to the real handlers.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    // Registered before the catch-all patterns, so POSTs to /echo reach it first.
    server_->Post("/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(describeForm(request).dump(), "application/json");
    });
    auto scripted = [this](const httplib::Request& request, httplib::Response& response) {
        answer(request.path, &response);
    };
    server_->Get(".*", scripted);
    server_->Post(".*", scripted);
    // Binds to a port the OS picks and returns its number.
    port_ = server_->bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // stop() only reaches a server that already listens.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Set before stop(), so replies sitting in their delay stop sleeping and the worker pool can
    // finish.
    stopping_ = true;
    server_->stop();
    thread_.join();
}

std::string LoopbackHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void LoopbackHttpServer::serve(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
}

int LoopbackHttpServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int LoopbackHttpServer::connections() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(clientPorts_.size());
}

// Sleeps in 5 ms steps, so even a 10000 ms delay ends within about 5 ms once stopping_ is set.
void LoopbackHttpServer::sleepUnlessStopping(int ms) const {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!stopping_ && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void LoopbackHttpServer::answer(const std::string& path, void* out) {
    auto& response = *static_cast<httplib::Response*>(out);
    Reply reply;
    {
        // The lock is held only to count and copy the reply, so the delay and the write run
        // unlocked and other requests go on; every request counts as a hit, an unserved 404
        // included.
        std::lock_guard lock(mutex_);
        ++hits_[path];
        auto it = replies_.find(path);
        if (it == replies_.end()) {
            response.status = 404;
            return;
        }
        reply = it->second;
    }
    sleepUnlessStopping(reply.delayMs);
    response.status = reply.status;
    if (!reply.location.empty())
        response.set_header("Location", reply.location);
    // The provider declares the full length, writes half at offset 0, then refuses the next call:
    // a 100-byte body sends 50 bytes, and the connection ends 50 short.
    if (reply.cutMidBody) {
        auto body = std::make_shared<std::string>(reply.body);
        response.set_content_provider(body->size(), reply.contentType,
                                      [body](size_t offset, size_t, httplib::DataSink& sink) {
                                          if (offset > 0)
                                              return false; // drops the connection
                                          sink.write(body->data(), body->size() / 2);
                                          return true;
                                      });
        return;
    }
    if (reply.streamedBytes > 0) {
        streamed_ = 0;
        size_t total = reply.streamedBytes;
        response.set_chunked_content_provider(reply.contentType,
                                              [this, total](size_t, httplib::DataSink& sink) {
                                                  // One 64 KiB block shared by every call; only whole
                                                  // chunks are written, so the total rounds up to a
                                                  // multiple of 65536: 100000 requested bytes send
                                                  // 131072.
                                                  static const std::string chunk(64 * 1024, 'x');
                                                  if (streamed_ >= total) {
                                                      sink.done();
                                                      return true;
                                                  }
                                                  // A failed write means the client went away; false
                                                  // ends the stream, and streamed_ keeps what had been
                                                  // sent.
                                                  if (!sink.write(chunk.data(), chunk.size()))
                                                      return false;
                                                  streamed_ += chunk.size();
                                                  return true;
                                              });
        return;
    }
    response.set_content(reply.body, reply.contentType);
}

} // namespace platform::testing
