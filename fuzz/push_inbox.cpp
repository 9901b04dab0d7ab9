#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/core/RunLoop.h"
#include "platform/device/PushInbox.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdlib.h>

namespace {

// One inbox for the whole run, on a socket in a private folder of its own.
struct Inbox {
    Inbox()
        : folder(makeFolder()), inbox(platform::PushInbox::socketPath(folder),
                                      [this](const platform::Value& p) { received.push_back(p); }) {
        if (!inbox.open())
            std::abort();
    }
    ~Inbox() {
        inbox.close();
        std::filesystem::remove_all(folder);
    }
    static std::string makeFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "pelorin-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        return pattern;
    }
    std::string folder;
    std::vector<platform::Value> received;
    platform::PushInbox inbox;
};

} // namespace

// The push socket's framing: one message per connection, taken ("ok") exactly when it is a
// JSON object, and then handed to the app once and as sent.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::ScopedLogSink quiet([](const std::string&) {});
    static Inbox box;
    const std::string message(reinterpret_cast<const char*>(data), size);
    std::string reply;
    const auto outcome = platform::PushInbox::send(box.inbox.path(), message, reply);
    platform::RunLoop::main().runUntilIdle();

    const platform::Value expected = platform::JsonReader::read(message);
    const bool taken = expected.is_object();
    if ((outcome == platform::PushInbox::Outcome::taken) != taken)
        std::abort();
    if (box.received.size() != (taken ? 1u : 0u) || (taken && box.received.front() != expected))
        std::abort();
    box.received.clear();
    return 0;
}
