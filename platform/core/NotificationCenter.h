#pragma once

#include "platform/core/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

struct Notification {
    std::string name;
    // The app passes its data as the object (a dictionary); system notices use userInfo.
    Value object;
    Value userInfo;
    // Identity of the poster, for observers that filter by sender; null for anyone.
    const void* sender = nullptr;
};

// Synchronous publish-subscribe by name, delivered in registration order.
class NotificationCenter {
public:
    using Callback = std::function<void(const Notification&)>;
    using Token = std::uint64_t;

    static NotificationCenter& defaultCenter();

    // `owner` (optional) is held weakly: once it is gone the observer is never called.
    // `sender` filters by poster identity; null observes every poster.
    Token addObserver(std::string name, Callback callback, std::weak_ptr<const void> owner = {},
                      const void* sender = nullptr);
    void removeObserver(Token token);
    // Removes every observer registered with this owner.
    void removeObserver(const void* owner);

    void post(const Notification& notification);
    void post(std::string name, Value object = {}, Value userInfo = {}, const void* sender = nullptr);

    std::size_t observerCount() const;
    // Drops every observer; tests start each case from a clean centre.
    void reset();

private:
    struct Entry {
        Token token;
        std::string name;
        Callback callback;
        std::weak_ptr<const void> owner;
        const void* ownerKey;
        bool hasOwner;
        const void* sender;
        bool removed = false;
    };
    void compact();

    std::vector<std::shared_ptr<Entry>> entries_;
    Token nextToken_ = 1;
    int postDepth_ = 0;
};

} // namespace platform
