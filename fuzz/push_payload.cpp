#include "FuzzWorld.h"
#include "app/AppDelegate.h"
#include "common/TRVNNames.h"
#include "common/TRVNTool.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Log.h"
#include "platform/device/LocalNotificationScheduler.h"
#include "platform/device/PushClient.h"

#include <cstdint>
#include <memory>
#include <string_view>

// A pushed payload as the inbox hands it to the launched app: the first byte says whether the
// app is in use and how its sound and vibration switches stand, the rest is the payload.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static platform::ScopedLogSink quiet([](const std::string&) {});
    if (size == 0)
        return -1;
    const platform::Value payload =
        platform::JsonReader::read(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    if (!payload.is_object())
        return -1; // the inbox refuses it
    FuzzWorld world;
    const auto flags = data[0];
    TRVNTool::setSomeObject(platform::Value{{defaultsKey::video, flags & 2 ? "1" : "-1"},
                                            {defaultsKey::vibration, flags & 4 ? "1" : "-1"}},
                            defaultsKey::push);
    auto delegate = std::make_shared<AppDelegate>();
    world.sim->launch(delegate);
    delegate->boolStatus = flags & 1;
    platform::PushClient::shared().receive(payload);
    world.sim->advance(1);
    return 0;
}
