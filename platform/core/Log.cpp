/*
 * Sends each diagnostic line, cut to maxLogLineBytes, to stderr with a local timestamp and to an
 * optional sink. One process-wide state behind a mutex holds the sink and the stderr switch;
 * ScopedLogSink swaps both in for its lifetime and puts the earlier pair back when destroyed, so
 * nested scopes have to end in reverse order.
 */
#include "platform/core/Log.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace platform {
namespace {

struct LogState {
    std::mutex mutex;
    LogSink sink;
    bool toStderr = true;
};

LogState& state() {
    // A function-local static is built on first use, so logging works even during other static
    // initialisation.
    static LogState s;
    return s;
}

std::string timestamp() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    int millis = static_cast<int>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    localtime_r(&seconds, &local);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, millis);
    return buffer;
}

// The line up to the limit, cut before a UTF-8 continuation byte so no character is split.
std::string cut(std::string_view line) {
    if (line.size() <= maxLogLineBytes)
        return std::string(line);
    std::size_t end = maxLogLineBytes;
    // Steps back over continuation bytes (10xxxxxx): if byte 2048 is the second byte of a two-byte
    // character, end becomes 2047, where that character starts, so only whole characters are kept.
    while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
        --end;
    return std::string(line.substr(0, end)) + "… (" + std::to_string(line.size() - end) + " more bytes)";
}

} // namespace

void log(std::string_view line) {
    auto& s = state();
    std::string text = cut(line);
    LogSink sink;
    bool toStderr;
    {
        // The sink and flag are copied under the lock and called outside it, so a sink that itself
        // logs does not block on the mutex.
        std::lock_guard lock(s.mutex);
        sink = s.sink;
        toStderr = s.toStderr;
    }
    if (toStderr) {
        std::string stamped = timestamp() + " " + text + "\n";
        std::fwrite(stamped.data(), 1, stamped.size(), stderr);
    }
    if (sink)
        sink(text);
}

ScopedLogSink::ScopedLogSink(LogSink sink, bool alsoToStderr) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    previous_ = std::move(s.sink);
    previousStderr_ = s.toStderr;
    s.sink = std::move(sink);
    s.toStderr = alsoToStderr;
}

ScopedLogSink::~ScopedLogSink() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.sink = std::move(previous_);
    s.toStderr = previousStderr_;
}

} // namespace platform
