/*
 * Tests a size cache keyed by text, style and maximum size, holding at most a fixed number of
 * entries. Each field that changes layout must make its own entry, so a size stored for one key
 * never answers for another. When full, inserting drops the entry least recently inserted or
 * found, since find refreshes an entry. Inserting a key already held replaces its size without
 * adding an entry, and a capacity of zero keeps nothing.
 */
#include "platform/ui/TextSizeCache.h"

#include "platform/ui/TextMeasure.h"

#include <functional>
#include <gtest/gtest.h>

using namespace platform;

namespace {

struct Measured {
    std::string text = "西湖区文三路100号";
    TextStyle style;
    // The 32767 height acts as an unbounded height for the base key.
    Size maxSize{200, 32767};
};

} // namespace

// A size remembered for one text and style must never answer for another that lays out differently.
TEST(TextSizeCache, EveryStyleFieldTheBoundsAndTheTextTellEntriesApart) {
    // Each variant changes one thing from the base; the split variant moves one character from the
    // text onto the end of the family, so a key built by joining family and text would collide.
    const std::vector<std::pair<const char*, std::function<void(Measured&)>>> variants = {
        {"text", [](Measured& m) { m.text += "室"; }},
        {"point size", [](Measured& m) { m.style.font.pointSize = 15; }},
        {"bold", [](Measured& m) { m.style.font.bold = true; }},
        {"family", [](Measured& m) { m.style.font.family = "Noto Serif CJK SC"; }},
        {"family and text split elsewhere",
         [](Measured& m) {
             m.style.font.family += "西";
             m.text.erase(0, std::string("西").size());
         }},
        {"line break mode", [](Measured& m) { m.style.lineBreakMode = LineBreakMode::CharacterWrap; }},
        {"number of lines", [](Measured& m) { m.style.numberOfLines = 2; }},
        {"alignment", [](Measured& m) { m.style.alignment = TextAlignment::Center; }},
        {"width", [](Measured& m) { m.maxSize.width = 100; }},
        {"height", [](Measured& m) { m.maxSize.height = 40; }},
    };
    for (const auto& [name, change] : variants) {
        SCOPED_TRACE(name);
        // A new cache for each variant keeps entries from one variant from answering for the next.
        TextSizeCache cache(8);
        const Measured base;
        cache.insert(base.text, base.style, base.maxSize, {120, 20});
        Measured other;
        change(other);
        EXPECT_FALSE(cache.find(other.text, other.style, other.maxSize));
        cache.insert(other.text, other.style, other.maxSize, {100, 40});
        // Storing the other key must not overwrite the base's entry.
        EXPECT_EQ(cache.find(base.text, base.style, base.maxSize), (Size{120, 20}));
        EXPECT_EQ(cache.find(other.text, other.style, other.maxSize), (Size{100, 40}));
    }
}

TEST(TextSizeCache, KeepsTheMostRecentlyUsedWithinItsCapacity) {
    const TextStyle style;
    TextSizeCache cache(2);
    cache.insert("a", style, {}, {1, 1});
    cache.insert("b", style, {}, {2, 2});
    // Finding "a" makes it recent, so inserting "c" into the full cache of two drops "b".
    ASSERT_TRUE(cache.find("a", style, {})); // now "b" is the oldest
    cache.insert("c", style, {}, {3, 3});
    EXPECT_FALSE(cache.find("b", style, {}));
    EXPECT_EQ(cache.find("a", style, {}), (Size{1, 1}));
    EXPECT_EQ(cache.find("c", style, {}), (Size{3, 3}));
    // Measuring a known text again replaces its size in place.
    cache.insert("c", style, {}, {4, 4});
    // Re-inserting "c" leaves the count at two and evicts nothing.
    EXPECT_EQ(cache.count(), 2u);
    EXPECT_EQ(cache.find("c", style, {}), (Size{4, 4}));
    EXPECT_EQ(cache.find("a", style, {}), (Size{1, 1}));

    TextSizeCache none(0);
    none.insert("a", style, {}, {1, 1});
    EXPECT_FALSE(none.find("a", style, {}));
}
