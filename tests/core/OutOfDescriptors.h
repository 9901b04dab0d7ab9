#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

// Runs `work` out of descriptors for real: the lowest free one is past the process's limit.
inline void outOfDescriptors(const std::function<void()>& work) {
    int lowest = ::dup(0);
    ASSERT_GE(lowest, 0);
    ::close(lowest);
    rlimit limits{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &limits), 0);
    rlimit tight = limits;
    tight.rlim_cur = static_cast<rlim_t>(lowest);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    work();
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limits), 0);
}
