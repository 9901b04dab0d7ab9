// pelorin-soak: the app headless against its own stand-in server for a while, on the real clock.
//   pelorin-soak [--seconds N] [--push-every S] [--sample-every S] [--login-every ROUNDS]
// Prints memory and the live views, timers and requests as it goes, then the counts at the start
// and at the end and what became of every push; exits 1 on a leak or a lost or duplicated notice.
#include "tools/soak/SoakRun.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool readOption(SoakRun::Options& options, const char* name, const char* value) {
    char* end = nullptr;
    const double number = std::strtod(value, &end);
    if (end == value || *end != '\0' || number <= 0)
        return false;
    const std::string option = name;
    if (option == "--seconds")
        options.seconds = number;
    else if (option == "--push-every")
        options.pushEvery = number;
    else if (option == "--sample-every")
        options.sampleEvery = number;
    else if (option == "--login-every")
        options.loginEvery = static_cast<int>(number);
    else
        return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    SoakRun::Options options;
    for (int i = 1; i < argc; i += 2) {
        if (i + 1 >= argc || !readOption(options, argv[i], argv[i + 1])) {
            std::fputs("usage: pelorin-soak [--seconds N] [--push-every S] [--sample-every S] "
                       "[--login-every ROUNDS]\n",
                       stderr);
            return 2;
        }
    }
    return SoakRun(options).run();
}
