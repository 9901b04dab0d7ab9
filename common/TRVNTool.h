#pragma once

#include "platform/core/Value.h"
#include "platform/ui/Font.h"
#include "platform/ui/Rect.h"
#include "platform/ui/TextMeasure.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Label;
class View;
} // namespace platform

// Class-level helpers of every screen: user defaults, archive files, order times and
// status names, text sizes and phone calls. Never instantiated.
class TRVNTool {
public:
    TRVNTool() = delete;

    // Stores and saves at once; a null value removes the key.
    static void setSomeObject(const platform::Value& value, std::string_view key);
    // Null when absent.
    static platform::Value someObjectForKey(std::string_view key);

    // Order times are seconds since 1970, always told in the platform's own zone.
    static constexpr const char* timeZone = "Asia/Shanghai";
    // "今天  HH:mm", "明天  HH:mm" or "yyyy-MM-dd  周X  HH:mm".
    static std::string timeToString(double seconds);
    static std::string timeToString(double seconds, std::string_view dateFormat);
    static std::string getWeekdayFromDate(double seconds);
    static std::vector<std::string> array(std::string_view text);
    // Nothing for a code outside 0..4.
    static std::optional<std::string> status(long long code);

    static std::string getFilePath(std::string_view fileName);
    // A null object archives nothing; false when the file could not be written.
    static bool writeData(const platform::Value& object, std::string_view fileName);
    // Null when the file is missing, unreadable or holds nothing.
    static platform::Value readData(std::string_view fileName);

    static platform::Size calculationTextSize(const std::string& text, const platform::Font& font,
                                              platform::Size size, platform::LineBreakMode model);
    // Hands the number to the dialler; a number that is no dialable text starts nothing.
    static bool callPhone(std::string_view number, const std::shared_ptr<platform::View>& view);
    static int currentMonthDays(double seconds);
    static std::shared_ptr<platform::Label> smallRed(platform::Rect frame,
                                                     const std::shared_ptr<platform::View>& view);
};
