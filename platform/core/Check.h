#pragma once

// A promise the code relies on, stated where it is relied on. A debug build stops at a broken
// one with the condition, the message and the place; a release build checks nothing.
#ifdef NDEBUG
#define PLATFORM_CHECK(condition, message) ((void)0)
#else
#define PLATFORM_CHECK(condition, message)                                                                   \
    ((condition) ? (void)0 : ::platform::checkFailed(#condition, message, __FILE__, __LINE__))
#endif

namespace platform {

[[noreturn]] void checkFailed(const char* condition, const char* message, const char* file, int line);

// Whether the caller runs on the process's first thread, the one the app and its views live on.
bool isMainThread();

} // namespace platform
