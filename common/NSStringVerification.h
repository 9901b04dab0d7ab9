#pragma once

#include <string>
#include <string_view>

// The string checks and conversions every screen shares.

// "http://HOST/PATH" on the API host configured right now; the host is read on every call.
std::string setHOST(std::string_view path);
// MD5 of the UTF-8 bytes as 32 upper-case hex digits. Only the password change sends it as is.
std::string md5(std::string_view text);
// What a password field carries: the md5 in lower case. Pass "" when no password is stored.
std::string passwordDigest(std::string_view text);

// Whole-text pattern tests (ICU syntax, so \d is any Unicode decimal digit).
bool isPassWord(std::string_view text);
bool isFloat(std::string_view text);
bool isEmail(std::string_view text);
bool isZuoJi(std::string_view text);
bool isTelephoneNumber(std::string_view text);
bool isZipCode(std::string_view text);
bool isID(std::string_view text);
bool isInteger(std::string_view text);
bool isIntegerOnlyOne(std::string_view text);
// Exactly 11 characters (UTF-16 units), nothing else checked.
bool isMobilePhoneNumber(std::string_view text);
// The whole text is one entry of the bundle's emoji table "EMoji.ac".
bool isEMoji(std::string_view text);
// The key under which the emoji table lists a text: each UTF-16 unit as upper-case hex.
std::string emojiKey(std::string_view text);

// Whole seconds since 1970 in the text, formatted in the device's zone ("yyyy-MM-dd" by default).
std::string timestampToDateWithDateFormat(std::string_view seconds, std::string_view format = {});
