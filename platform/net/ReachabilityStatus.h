#pragma once

namespace platform {

// How the device can reach the network, in the phone's numbering.
enum class ReachabilityStatus {
    Unknown = -1, // not yet determined
    NotReachable = 0,
    ReachableViaWWAN = 1, // a mobile (metered) network
    ReachableViaWiFi = 2,
};

} // namespace platform
