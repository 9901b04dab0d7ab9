/*
 * Free helpers the screens share: API URLs built on the configured host, MD5 digests, whole-text
 * pattern checks, an emoji lookup in a bundled table and epoch seconds formatted as dates. None
 * keeps state; each reads the current host, the bundle or the device zone when called.
 */
#include "common/NSStringVerification.h"

#include "common/TRVNUserData.h"
#include "platform/core/Archive.h"
#include "platform/core/Bundle.h"
#include "platform/core/DateFormatter.h"
#include "platform/core/Digest.h"
#include "platform/core/Regex.h"
#include "platform/core/Text.h"
#include "platform/core/Value.h"

#include <cctype>
#include <cstdio>

std::string setHOST(std::string_view path) {
    return "http://" + TRVNUserData::sharedUserData().strHOST + "/" + std::string(path);
}

std::string md5(std::string_view text) {
    return platform::md5Hex(text);
}

std::string passwordDigest(std::string_view text) {
    std::string digest = md5(text);
    for (auto& c : digest) {
        // Only the hex letters change, so the result is the same 32 digits in lower case; for
        // example "E1" becomes "e1".
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return digest;
}

bool isPassWord(std::string_view text) {
    return platform::matchesWhole(R"(^[a-zA-Z\d]{6,20}$)", text);
}

bool isFloat(std::string_view text) {
    return platform::matchesWhole(R"(^\d+(\.\d+)?$)", text);
}

bool isEmail(std::string_view text) {
    return platform::matchesWhole(R"(^[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,4}$)", text);
}

bool isZuoJi(std::string_view text) {
    return platform::matchesWhole(R"(^(\(\d{3,4}\)|\d{3,4}-|\s)?\d{7,14}$)", text);
}

bool isTelephoneNumber(std::string_view text) {
    return platform::matchesWhole(R"(^((13[0-9])|(15[^4,\D])|(18[0,0-9]))\d{8}$)", text);
}

bool isZipCode(std::string_view text) {
    return platform::matchesWhole(R"(^[1-9][0-9]{5}$)", text);
}

bool isID(std::string_view text) {
    // Fifteen or eighteen characters, all digits, except that the last may be x or X.
    return platform::matchesWhole(R"(^(\d{14}|\d{17})(\d|[xX])$)", text);
}

bool isInteger(std::string_view text) {
    // A positive whole number with no leading zero: "7" and "120" pass, "0" and "012" fail.
    return platform::matchesWhole(R"(^[1-9][0-9]*$)", text);
}

bool isIntegerOnlyOne(std::string_view text) {
    return platform::matchesWhole(R"(^[0-9]$)", text);
}

bool isMobilePhoneNumber(std::string_view text) {
    return platform::Text::utf16Length(text) == 11;
}

std::string emojiKey(std::string_view text) {
    std::string key;
    for (char16_t unit : platform::Text::toUtf16(text)) {
        char group[8];
        // No zero padding: "ab" has the units 0x61 and 0x62, so its key is "6162".
        std::snprintf(group, sizeof group, "%X", static_cast<unsigned>(unit));
        key += group;
    }
    return key;
}

bool isEMoji(std::string_view text) {
    // A text of one UTF-16 unit is never looked up, so it never counts as emoji.
    if (platform::Text::utf16Length(text) < 2) {
        return false;
    }
    // Read on every call, so a table replaced in the bundle counts at once.
    auto path = platform::Bundle::main().pathForResource("EMoji", "ac");
    if (!path) {
        return false;
    }
    platform::Value table = platform::Archive::readResource(*path);
    return table.is_object() && table.contains(emojiKey(text));
}

std::string timestampToDateWithDateFormat(std::string_view seconds, std::string_view format) {
    std::string pattern = format.empty() ? "yyyy-MM-dd" : std::string(format);
    platform::DateFormatter formatter(pattern, "", "zh_CN");
    // The text is read as a whole number before formatting, so fractional seconds are dropped.
    return formatter.format(static_cast<double>(platform::integerValue(std::string(seconds))));
}
