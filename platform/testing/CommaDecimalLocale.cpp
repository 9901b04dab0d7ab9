/*
 * Puts the process under a German UTF-8 locale for tests, so number formatting and parsing meet a
 * comma decimal point. The constructor saves LC_ALL and LOCPATH, then sets them from
 * environment(). environment() asks generatedFolder() whether the system already has the locale or
 * whether localedef must build it into a per-user temporary folder. The constructor then calls
 * setlocale(LC_ALL, ""). The folder is worked out once per process and, once built, reused by
 * later processes.
 */
#include "platform/testing/CommaDecimalLocale.h"

#include "platform/core/Log.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The current environment, handed unchanged to the spawned localedef.
extern char** environ;

namespace platform::testing {
namespace {

constexpr const char* localeName = "de_DE.UTF-8";

// nullopt tells an unset variable apart from one set to an empty string, so restore() can unset it
// rather than set it empty.
std::optional<std::string> variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

// Overwrites (third argument 1) when the saved value existed; otherwise removes the variable.
void restore(const char* name, const std::optional<std::string>& value) {
    if (value) {
        setenv(name, value->c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// Runs a program found through PATH with the words as argv and waits for it; false when it cannot
// be spawned, ends by a signal, or exits above 1.
bool run(const std::vector<std::string>& words) {
    std::vector<char*> argv;
    for (const auto& word : words) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // localedef answers 1 for warnings about the locale's sources while it still writes it.
    return WIFEXITED(status) && WEXITSTATUS(status) <= 1;
}

bool systemHasIt() {
    // Copied into a string before the probe, because a later setlocale call may overwrite the
    // buffer the returned pointer refers to.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // Null means the C library cannot load the locale; a success switches locales, hence the
    // restore on the next line.
    const bool found = std::setlocale(LC_ALL, localeName) != nullptr;
    std::setlocale(LC_ALL, previous.c_str());
    return found;
}

// The folder LOCPATH names, "" when the system's own locales have it; nullopt when it cannot
// be made. Made once per machine: another process may be making it at the same time, so each
// makes its own and the first rename wins.
std::optional<std::string> generatedFolder() {
    // A function-local static, so the lambda runs once per process and every later call returns
    // the same answer, a failure included.
    static const std::optional<std::string> folder = []() -> std::optional<std::string> {
        if (systemHasIt()) {
            return std::string();
        }
        namespace fs = std::filesystem;
        // The user id in the name keeps users who share the temporary directory apart.
        const fs::path root = fs::temp_directory_path() / ("pelorin-locales-" + std::to_string(getuid()));
        const fs::path made = root / localeName;
        std::error_code error;
        // An LC_NUMERIC file inside the locale folder is taken as proof that an earlier run
        // finished building it.
        if (fs::exists(made / "LC_NUMERIC", error)) {
            return root.string();
        }
        fs::create_directories(root, error);
        // A scratch folder named by this process's id, so processes building at the same time
        // never write into the same place.
        const fs::path scratch = root / ("making-" + std::to_string(getpid()));
        fs::remove_all(scratch, error);
        fs::create_directories(scratch, error);
        // localedef writes the compiled locale to the path given as its last argument, here inside
        // scratch.
        if (!run({"localedef", "-i", "de_DE", "-f", "UTF-8", (scratch / localeName).string()})) {
            log("test locale: localedef could not make " + std::string(localeName));
            fs::remove_all(scratch, error);
            return std::nullopt;
        }
        // Errors are ignored: when another process's folder is already in place the rename fails,
        // and the check below finds that folder's LC_NUMERIC instead.
        fs::rename(scratch / localeName, made, error);
        fs::remove_all(scratch, error);
        if (!fs::exists(made / "LC_NUMERIC", error)) {
            return std::nullopt;
        }
        return root.string();
    }();
    return folder;
}

} // namespace

// An empty folder means the system has the locale, so only LC_ALL is set; otherwise LOCPATH points
// at the generated root, e.g. {LC_ALL: de_DE.UTF-8, LOCPATH: /tmp/pelorin-locales-1000} for uid
// 1000.
std::map<std::string, std::string> CommaDecimalLocale::environment() {
    const auto folder = generatedFolder();
    if (!folder) {
        return {};
    }
    std::map<std::string, std::string> made{{"LC_ALL", localeName}};
    if (!folder->empty()) {
        made["LOCPATH"] = *folder;
    }
    return made;
}

// The previous values are captured before environment() overwrites them.
CommaDecimalLocale::CommaDecimalLocale() : lcAll_(variable("LC_ALL")), locPath_(variable("LOCPATH")) {
    for (const auto& [name, value] : environment()) {
        setenv(name.c_str(), value.c_str(), 1);
    }
    // The empty name makes the C library take the locale from the variables just set.
    std::setlocale(LC_ALL, "");
}

CommaDecimalLocale::~CommaDecimalLocale() {
    // Goes back to the C locale, not to whatever locale was in force before construction.
    std::setlocale(LC_ALL, "C");
    restore("LC_ALL", lcAll_);
    restore("LOCPATH", locPath_);
}

bool CommaDecimalLocale::active() const {
    // localeconv reflects the current numeric locale, so this is true only once setlocale has
    // loaded one whose decimal point is a comma.
    return std::strcmp(std::localeconv()->decimal_point, ",") == 0;
}

} // namespace platform::testing
