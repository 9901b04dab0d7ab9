/*
 * Keeps observers as shared entries in registration order. Removal only flags an entry; compact
 * erases flagged or owner-expired entries, but not while a post is running (postDepth_), so a
 * callback that adds or removes observers never disturbs the list a post walks. post iterates a
 * copy of the entries, filters by name, sender and live owner, and keeps the owner alive while its
 * callback runs.
 */
#include "platform/core/NotificationCenter.h"

#include <algorithm>

namespace platform {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(std::string name, Callback callback,
                                                          std::weak_ptr<const void> owner,
                                                          const void* sender) {
    auto entry = std::make_shared<Entry>();
    entry->token = nextToken_++;
    entry->name = std::move(name);
    entry->callback = std::move(callback);
    // The raw address, taken while the owner lives, lets removeObserver(const void*) match the
    // entry without locking the weak pointer.
    entry->ownerKey = owner.lock().get();
    entry->hasOwner = entry->ownerKey != nullptr;
    entry->owner = std::move(owner);
    entry->sender = sender;
    entries_.push_back(entry);
    return entry->token;
}

void NotificationCenter::removeObserver(Token token) {
    for (auto& entry : entries_)
        if (entry->token == token)
            entry->removed = true;
    compact();
}

void NotificationCenter::removeObserver(const void* owner) {
    if (!owner)
        return;
    for (auto& entry : entries_)
        if (entry->hasOwner && entry->ownerKey == owner)
            entry->removed = true;
    compact();
}

void NotificationCenter::post(std::string name, Value object, Value userInfo, const void* sender) {
    post(Notification{std::move(name), std::move(object), std::move(userInfo), sender});
}

void NotificationCenter::post(const Notification& notification) {
    // A snapshot: observers added during the post wait for the next one, and removed
    // ones are skipped through their flag.
    auto snapshot = entries_;
    ++postDepth_;
    for (auto& entry : snapshot) {
        if (entry->removed || entry->name != notification.name)
            continue;
        if (entry->sender && entry->sender != notification.sender)
            continue;
        std::shared_ptr<const void> owner;
        if (entry->hasOwner) {
            // Holding the locked owner until the callback returns keeps it from being destroyed
            // mid-call; an owner found gone flags its entry for the compaction after the post.
            owner = entry->owner.lock();
            if (!owner) {
                entry->removed = true;
                continue;
            }
        }
        auto callback = entry->callback;
        callback(notification);
    }
    --postDepth_;
    compact();
}

std::size_t NotificationCenter::observerCount() const {
    // Entries whose owner has expired count as absent even before compaction erases them.
    return std::count_if(entries_.begin(), entries_.end(),
                         [](const auto& e) { return !e->removed && (!e->hasOwner || !e->owner.expired()); });
}

void NotificationCenter::reset() {
    for (auto& entry : entries_)
        entry->removed = true;
    compact();
}

void NotificationCenter::compact() {
    if (postDepth_ > 0)
        return;
    std::erase_if(entries_, [](const auto& e) { return e->removed || (e->hasOwner && e->owner.expired()); });
}

} // namespace platform
