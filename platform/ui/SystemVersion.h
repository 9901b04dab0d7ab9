#pragma once

#include <string>

namespace platform {

// The phone system's version as screens read it ("8.0"); tests may pretend to be older.
class SystemVersion {
public:
    static std::string current();
    static double number();
    static void set(std::string version);
};

} // namespace platform
