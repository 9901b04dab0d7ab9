#pragma once

#include "platform/core/Value.h"

// A garment's count as the screens read it. Counts come from the server's price list, the
// order's garments and the archive, so any number may arrive: each is bounded where it is read
// and sums stop at the largest count, so nothing shown or sent is negative or wrapped.
class GarmentCount {
public:
    // Far above what a customer hands over at once, and a width the count label shows.
    static constexpr long long max = 9999;

    // The integer value of the garment's "num": below 0 or unreadable as 0, above max as max.
    static long long of(const platform::Value& garment);
    // The sum of two counts, stopping at the largest a long long holds.
    static long long add(long long sum, long long count);
};
