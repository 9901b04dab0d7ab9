/*
 * Parses "LAT,LNG" text into a coordinate and gives the great-circle distance between two
 * coordinates by the haversine formula on a sphere of radius 6371 km. Each half is trimmed of
 * spaces and must be read whole by std::from_chars and lie within the degree ranges.
 */
#include "platform/device/LocationCoordinate.h"

#include <charconv>
#include <cmath>
#include <string>

namespace platform {
namespace {

// Only spaces are trimmed, not tabs; from_chars takes no leading plus sign, and "inf" or "nan" are
// read but then refused by isfinite.
std::optional<double> readDegrees(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// Splits at the first comma, so "1,2,3" fails because "2,3" is not read whole; exactly ±90 and
// ±180 are accepted.
std::optional<LocationCoordinate> LocationCoordinate::parse(std::string_view text) {
    auto comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto latitude = readDegrees(text.substr(0, comma));
    auto longitude = readDegrees(text.substr(comma + 1));
    if (!latitude || !longitude || std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180)
        return std::nullopt;
    return LocationCoordinate{*latitude, *longitude};
}

// Example: (0,0) to (0,1) gives a ≈ 7.6e-5, sqrt(a) ≈ 0.008727 and about 111,195 m.
double LocationCoordinate::distanceTo(const LocationCoordinate& other) const {
    constexpr double earthRadius = 6371000;
    constexpr double radians = M_PI / 180;
    double dLat = (other.latitude - latitude) * radians;
    double dLng = (other.longitude - longitude) * radians;
    double a = std::sin(dLat / 2) * std::sin(dLat / 2) + std::cos(latitude * radians) *
                                                             std::cos(other.latitude * radians) *
                                                             std::sin(dLng / 2) * std::sin(dLng / 2);
    // The clamp keeps rounding from pushing the asin argument above 1, which would give NaN for
    // nearly antipodal points.
    return 2 * earthRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

} // namespace platform
