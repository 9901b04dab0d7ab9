/*
 * Tests plain value types: rectangle normalisation and set operations, affine transforms, the
 * screen's layout scale, colours, the system version number, IndexPath conversion to and from
 * Value, and the gtest printers. The scale and version tests change global state and set it back
 * at their end.
 */
#include "platform/testing/Printers.h"
#include "platform/ui/AffineTransform.h"
#include "platform/ui/Color.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SystemVersion.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>

using namespace platform;

TEST(Geometry, NegativeSizesAreStandardisedForQueries) {
    // A width of -40 from x = 100 covers x 60 to 100. A height of -20 from y = 50 covers y 30 to
    // 50.
    Rect flipped{100, 50, -40, -20};
    EXPECT_EQ(flipped.standardized(), Rect(60, 30, 40, 20));
    EXPECT_TRUE(flipped.contains({70, 40}));
    EXPECT_FALSE(flipped.contains({100, 50})); // the far edge is outside
    // Clipping to 0–80 keeps x 60 to 80 and y 30 to 50, a 20 by 20 rectangle.
    EXPECT_EQ(flipped.intersection({0, 0, 80, 80}), Rect(60, 30, 20, 20));
    EXPECT_TRUE(Rect(0, 0, 10, 10).intersection({20, 20, 5, 5}).isEmpty());
    // The union is the bounding box: it runs from 0 to 20 + 5 = 25 on both axes.
    EXPECT_EQ(Rect(0, 0, 10, 10).unionWith({20, 20, 5, 5}), Rect(0, 0, 25, 25));
}

TEST(Geometry, RotationMapsPointsAndBoundingBoxes) {
    auto quarter = AffineTransform::rotation(M_PI / 2);
    Point p = quarter.apply(Point{10, 0});
    EXPECT_NEAR(p.x, 0, 1e-9);
    EXPECT_NEAR(p.y, 10, 1e-9);
    // A quarter turn swaps the width and height of the box's bounds.
    Rect box = quarter.apply(Rect{0, 0, 20, 10});
    EXPECT_NEAR(box.width(), 10, 1e-9);
    EXPECT_NEAR(box.height(), 20, 1e-9);
    auto moved = AffineTransform::translation(5, 7).concat(AffineTransform::scale(2, 2));
    Point back = moved.inverted().apply(moved.apply(Point{3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-9);
    EXPECT_NEAR(back.y, 4, 1e-9);
}

TEST(Geometry, LayoutScaleFollowsScreenWidth) {
    struct Case {
        Size screen;
        double scale;
    } cases[] = {{{320, 568}, 1}, {{375, 667}, 1.171875}, {{414, 736}, 1.29375}, {{768, 1024}, 1}};
    for (const auto& c : cases) {
        Screen::main().configure(c.screen, 2);
        EXPECT_EQ(Screen::layoutScale(), c.scale) << c.screen.width;
        EXPECT_EQ(Screen::main().bounds(), Rect(0, 0, c.screen.width, c.screen.height));
    }
    // Puts back the 375×667 screen at scale 2 for later tests.
    Screen::main().configure({375, 667}, 2);
}

TEST(Geometry, ColoursAndVersion) {
    // The channel values are divided by 255, so 51 becomes 0.2.
    EXPECT_EQ(Color::rgb(255, 0, 51), (Color{1, 0, 0.2, 1}));
    EXPECT_TRUE(Color::clear().isClear());
    EXPECT_EQ(SystemVersion::number(), 8.0);
    SystemVersion::set("6.1.3");
    // "6.1.3" reads as about 6.1. The test then sets the version back to 8.0.
    EXPECT_NEAR(SystemVersion::number(), 6.1, 1e-9);
    SystemVersion::set("8.0");
}

TEST(Geometry, IndexPathRoundTripsThroughValue) {
    IndexPath path{3, 7};
    bool ok = false;
    EXPECT_EQ(IndexPath::fromValue(path.toValue(), &ok), path);
    EXPECT_TRUE(ok);
    // A string Value is not an IndexPath: the result is an empty path and ok is false.
    EXPECT_EQ(IndexPath::fromValue(Value("3"), &ok), IndexPath{});
    EXPECT_FALSE(ok);
    // Paths are ordered by section first, so section 0 row 9 comes before section 1 row 0.
    EXPECT_LT((IndexPath{0, 9}), (IndexPath{1, 0}));
}

TEST(Geometry, FailingComparisonsPrintTheValues) {
    const std::pair<std::string, std::string> cases[] = {
        {::testing::PrintToString(Point{1.5, -2}), "(1.5, -2)"},
        {::testing::PrintToString(Size{375, 667}), "375x667"},
        {::testing::PrintToString(Rect(0, 20, 375, 44)), "(0, 20) 375x44"},
        {::testing::PrintToString(Color{1, 0.5, 0, 1}), "rgba(1, 0.5, 0, 1)"},
        {::testing::PrintToString(IndexPath{2, 7}), "[section 2, row 7]"},
    };
    for (const auto& [printed, expected] : cases) {
        EXPECT_EQ(printed, expected);
    }
}
