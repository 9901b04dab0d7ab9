#pragma once

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// A reload (page 0, order "2") and a next page (page 1, order "3") on their way together, sent and
// answered in either order, after a first load that showed order "1". Both order lists run them.
struct OverlapCase {
    const char* name;
    bool reloadSentFirst;
    double reloadDelay;
    double nextPageDelay;
    std::vector<std::string> shown;
    const char* pageAskedNext; // by the load-more after both replies
};

inline void PrintTo(const OverlapCase& c, std::ostream* out) {
    *out << c.name;
}

inline auto overlapCases() {
    return ::testing::Values(OverlapCase{"ReloadSentFirstAndAnsweredFirst", true, 0.5, 1, {"2", "3"}, "2"},
                             OverlapCase{"ReloadSentFirstNextPageAnsweredFirst", true, 2, 0.3, {"2"}, "1"},
                             OverlapCase{"NextPageSentFirstReloadAnsweredFirst", false, 0.5, 2, {"2"}, "1"},
                             OverlapCase{"NextPageSentFirstAndAnsweredFirst", false, 1, 0.2, {"2"}, "1"});
}

inline std::string overlapName(const ::testing::TestParamInfo<OverlapCase>& info) {
    return info.param.name;
}

// Pages 0 to 2 shown (orders "1" to "3"), then reloads whose first page fails or is refused, then a
// load-more that brings order "4". Both order lists run them.
struct ReloadLostCase {
    const char* name;
    std::vector<bool> reloadsRefused; // each reload in turn: refused, or else failed
    std::vector<std::string> shownAfterReloads;
    const char* pageAskedNext;
    std::vector<std::string> shownAtEnd;
};

inline void PrintTo(const ReloadLostCase& c, std::ostream* out) {
    *out << c.name;
}

inline auto reloadLostCases() {
    return ::testing::Values(ReloadLostCase{"Failed", {false}, {"1", "2", "3"}, "3", {"1", "2", "3", "4"}},
                             ReloadLostCase{"Refused", {true}, {}, "0", {"4"}},
                             ReloadLostCase{"RefusedThenFailed", {true, false}, {}, "0", {"4"}});
}

inline std::string reloadLostName(const ::testing::TestParamInfo<ReloadLostCase>& info) {
    return info.param.name;
}
