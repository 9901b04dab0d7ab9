/*
 * Exercises Bundle's file lookup against a temporary resource root that is filled with touch.
 * pathForResource finds files both in subfolders and at the top of the root, and accepts a name
 * that already carries its extension. pathForImage prefers the @2x file when there is one. The
 * second test checks that answers follow files added, removed or moved to a new root after an
 * earlier lookup. The last test reads the main bundle's info values.
 */
#include "platform/core/Bundle.h"

#include "TempRoot.h"
#include "platform/core/BuildInfo.h"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Creating the parent folders first lets one call place a file at any depth. The file gets a
// single byte.
void touch(const std::filesystem::path& file) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

TEST(BundleTest, FindsResourcesAndPrefersDoubleScaleImages) {
    TempRoot root;
    platform::Bundle bundle;
    bundle.setResourceRoot(root.path() / "res");
    touch(root.path() / "res" / "sounds" / "NewServiceOrders.wav");
    touch(root.path() / "res" / "images" / "NoOrder.png");
    touch(root.path() / "res" / "images" / "NoOrder@2x.png");
    touch(root.path() / "res" / "images" / "tab.png");
    touch(root.path() / "res" / "EMoji.ac");
    touch(root.path() / "res" / "images" / "Default_Square@2x.png");

    EXPECT_EQ(bundle.pathForResource("NewServiceOrders", "wav"),
              root.path() / "res" / "sounds" / "NewServiceOrders.wav");
    EXPECT_EQ(bundle.pathForResource("EMoji", "ac"), root.path() / "res" / "EMoji.ac");
    // With the extension inside the name and an empty type, the lookup resolves to the same file.
    EXPECT_EQ(bundle.pathForResource("EMoji.ac", ""), root.path() / "res" / "EMoji.ac");
    EXPECT_EQ(bundle.pathForResource("Missing", "wav"), std::nullopt);
    EXPECT_EQ(bundle.pathForImage("NoOrder"), root.path() / "res" / "images" / "NoOrder@2x.png");
    // A ".png" already in the name still leads to the @2x variant.
    EXPECT_EQ(bundle.pathForImage("NoOrder.png"), root.path() / "res" / "images" / "NoOrder@2x.png");
    EXPECT_EQ(bundle.pathForImage("tab"), root.path() / "res" / "images" / "tab.png");
    // A name that already ends in @2x resolves to that file itself.
    EXPECT_EQ(bundle.pathForImage("Default_Square@2x"),
              root.path() / "res" / "images" / "Default_Square@2x.png");
    EXPECT_EQ(bundle.pathForImage("absent"), std::nullopt);
}

TEST(BundleTest, SeesFilesAddedAndRemovedAfterALookup) {
    TempRoot root;
    auto res = root.path() / "res";
    touch(res / "images" / "tab.png");
    // Old time stamps, as an installed resource folder has.
    for (const auto& folder : {res, res / "images"})
        std::filesystem::last_write_time(folder, std::filesystem::file_time_type::clock::now() -
                                                     std::chrono::hours(1));
    platform::Bundle bundle;
    bundle.setResourceRoot(res);
    ASSERT_EQ(bundle.pathForImage("tab"), res / "images" / "tab.png");

    // Because the earlier answer was plain tab.png, this check shows the new @2x file is seen
    // straight away rather than an earlier result being reused.
    touch(res / "images" / "tab@2x.png");
    EXPECT_EQ(bundle.pathForImage("tab"), res / "images" / "tab@2x.png");
    std::filesystem::remove(res / "images" / "tab@2x.png");
    EXPECT_EQ(bundle.pathForImage("tab"), res / "images" / "tab.png");
    touch(res / "sounds" / "ring.wav");
    EXPECT_EQ(bundle.pathForResource("ring", "wav"), res / "sounds" / "ring.wav");

    touch(root.path() / "other" / "tab.png");
    // After the root changes, the next lookups search only the new root, so ring.wav from the old
    // root is no longer found.
    bundle.setResourceRoot(root.path() / "other");
    EXPECT_EQ(bundle.pathForImage("tab"), root.path() / "other" / "tab.png");
    EXPECT_EQ(bundle.pathForResource("ring", "wav"), std::nullopt);
}

// The short version must equal the PELORIN_VERSION build value, and an unknown key gives a null
// value.
TEST(BundleTest, InfoCarriesTheVersion) {
    const auto& bundle = platform::Bundle::main();
    EXPECT_EQ(bundle.infoValue("CFBundleShortVersionString"), PELORIN_VERSION);
    EXPECT_FALSE(bundle.infoValue("CFBundleName").get<std::string>().empty());
    EXPECT_TRUE(bundle.infoValue("NoSuchKey").is_null());
}

} // namespace
