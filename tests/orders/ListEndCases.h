#pragma once

#include "common/RefreshView.h"
#include "platform/testing/Simulator.h"
#include "platform/ui/LoadMoreFooter.h"
#include "platform/ui/ScrollView.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

// A load-more started by a drag past the end of a list, alone or with a reload on its way, the
// two answered in either order. Both order lists run them.
struct ListEndCase {
    const char* name;
    bool withReload;
    double nextPageDelay;
    double reloadDelay;
};

inline void PrintTo(const ListEndCase& c, std::ostream* out) {
    *out << c.name;
}

inline auto listEndCases() {
    return ::testing::Values(ListEndCase{"LoadMoreAlone", false, 0.1, 0},
                             ListEndCase{"ReloadAnsweredFirst", true, 2, 0.1},
                             ListEndCase{"LoadMoreAnsweredFirst", true, 0.1, 2});
}

inline std::string listEndName(const ::testing::TestParamInfo<ListEndCase>& info) {
    return info.param.name;
}

// Whether the whole height of a view lies within the part of the list on screen.
inline ::testing::AssertionResult wholeInSight(const platform::View& view, const platform::ScrollView& list) {
    const auto shown = view.convertRect(view.bounds(), nullptr);
    const auto area = list.convertRect(list.bounds(), nullptr);
    if (shown.minY() >= area.minY() && shown.maxY() <= area.maxY())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "spans " << shown.minY() << " to " << shown.maxY() << ", the list shows " << area.minY()
           << " to " << area.maxY() << " (bottom inset " << list.contentInset().bottom << ")";
}

// Lets the loads run their course: whenever the footer is not loading, it has left no bottom inset
// behind, whichever reply came first; in the end both have ended and the inset is as before.
inline void runLoads(platform::testing::Simulator& sim, const platform::ScrollView& list,
                     const platform::LoadMoreFooter& footer, const RefreshView& header) {
    for (int step = 1; step <= 60; ++step) {
        sim.advance(0.05);
        if (!footer.isLoading()) {
            ASSERT_EQ(list.contentInset().bottom, 0) << "at " << step * 0.05 << " s";
        }
    }
    ASSERT_FALSE(footer.isLoading());
    ASSERT_EQ(header.state(), RefreshView::Resting);
    EXPECT_EQ(list.contentInset().top, 0);
}
