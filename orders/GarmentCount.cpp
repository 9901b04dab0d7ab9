/*
 * Bounds counts read from a garment and adds them so that a sum stops at the limits instead of
 * wrapping.
 */
#include "orders/GarmentCount.h"

#include <algorithm>
#include <limits>

long long GarmentCount::of(const platform::Value& garment) {
    return std::clamp(platform::integerValue(platform::objectForKey(garment, "num")), 0LL, max);
}

long long GarmentCount::add(long long sum, long long count) {
    long long result = 0;
    if (__builtin_add_overflow(sum, count, &result)) {
        // Only a negative count can carry the sum below the smallest value.
        return count < 0 ? std::numeric_limits<long long>::min() : std::numeric_limits<long long>::max();
    }
    return result;
}
