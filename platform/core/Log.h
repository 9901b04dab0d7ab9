#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// The one diagnostic channel: plain time-stamped lines on stderr. Never pass it a
// password, a digest or a token. Lines often carry outside data (replies, pushes), so a
// line longer than maxLogLineBytes is cut there and says how much was left out.
constexpr std::size_t maxLogLineBytes = 2048;
void log(std::string_view line);

// Where lines go besides stderr; tests install one to read what was logged.
using LogSink = std::function<void(const std::string& line)>;

// Installs a sink for its lifetime and restores the previous one afterwards.
class ScopedLogSink {
public:
    explicit ScopedLogSink(LogSink sink, bool alsoToStderr = false);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

private:
    LogSink previous_;
    bool previousStderr_;
};

} // namespace platform
