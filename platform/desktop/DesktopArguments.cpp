/*
 * Parses the desktop command line from left to right and stops at the first error. Words beginning
 * with "--" are looked up in a static table that maps each name to a setter; the setter stores the
 * value and returns error text, empty on success. Single-dash words that have a following word are
 * passed through as user-default pairs. The argc/argv overload drops the program name and forwards
 * to the vector parser.
 */
#include "platform/desktop/DesktopArguments.h"

#include <array>
#include <map>
#include <optional>

namespace platform {
namespace {

constexpr std::array<Size, 3> screens{{{320, 568}, {375, 667}, {414, 736}}};

// Compares the text with each allowed size written as WIDTHxHEIGHT from its integer parts, so
// "375x667" matches but "375.0x667" and "375X667" do not.
std::optional<Size> screenNamed(const std::string& text) {
    for (const Size& size : screens)
        if (text == std::to_string(static_cast<int>(size.width)) + "x" +
                        std::to_string(static_cast<int>(size.height)))
            return size;
    return std::nullopt;
}

using Setter = std::string (*)(DesktopArguments&, const std::string&);

const std::map<std::string, Setter>& options() {
    static const std::map<std::string, Setter> table{
        {"--screen",
         [](DesktopArguments& a, const std::string& v) -> std::string {
             auto size = screenNamed(v);
             if (!size)
                 return "--screen takes 320x568, 375x667 or 414x736, not " + v;
             a.screen = *size;
             return {};
         }},
        {"--location",
         [](DesktopArguments& a, const std::string& v) { return (a.location = v, std::string()); }},
        {"--push", [](DesktopArguments& a, const std::string& v) { return (a.pushFile = v, std::string()); }},
        {"--snapshot",
         [](DesktopArguments& a, const std::string& v) { return (a.snapshotFile = v, std::string()); }},
        {"--tour",
         [](DesktopArguments& a, const std::string& v) { return (a.tourFolder = v, std::string()); }},
    };
    return table;
}

} // namespace

DesktopArguments DesktopArguments::parse(const std::vector<std::string>& args) {
    DesktopArguments result;
    for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.help = true;
            continue;
        }
        // False for the last word: a trailing "--push" reports that it needs a value, and a
        // trailing "-x" counts as unexpected.
        const bool hasValue = i + 1 < args.size();
        // The "--" test runs first, so "--tour" never reaches the single-dash branch even though
        // it also starts with '-'.
        if (arg.rfind("--", 0) == 0) {
            auto option = options().find(arg);
            if (option == options().end())
                result.error = "unknown option " + arg;
            else if (!hasValue)
                result.error = arg + " needs a value";
            else
                result.error = option->second(result, args[++i]);
        } else if (arg.size() > 1 && arg[0] == '-' && hasValue) {
            // Flag and value are kept side by side, in order, because setArgumentDomain reads them
            // as pairs.
            result.defaults.push_back(arg);
            result.defaults.push_back(args[++i]);
        } else {
            result.error = "unexpected argument " + arg;
        }
    }
    return result;
}

DesktopArguments DesktopArguments::parse(int argc, char** argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return parse(args);
}

const char* DesktopArguments::usage() {
    return "usage: pelorin-worker [--screen 320x568|375x667|414x736] [--location LAT,LNG]\n"
           "                      [--snapshot FILE.png | --tour DIR | --push FILE] [-KEY VALUE ...]\n"
           "  -KEY VALUE sets a user default for this run only, e.g. -HOST_SET 127.0.0.1:8080\n";
}

} // namespace platform
