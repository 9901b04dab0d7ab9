/*
 * Finds the caret positions of UTF-8 text by running ICU's character break iterator directly over
 * the string's bytes through a UTF-8 UText, so every index in and out is a byte offset. When ICU
 * yields no iterator, each function falls back to stepping one code point at a time by reading
 * lead and continuation bytes. previous() and next() ask ICU for the boundary preceding or
 * following an index. atOrBefore() snaps to a code point start before asking isBoundary(), and
 * atOrAfter() is built from atOrBefore() and next(). The UTF-16 conversions use no ICU; they count
 * lead bytes.
 */
#include "platform/ui/TextBoundaries.h"

#include <algorithm>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace platform {
namespace {

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// A character iterator over the text's own bytes: no copy, and native indices are byte indices.
class Characters {
public:
    explicit Characters(const std::string& text) {
        // Built once for the whole process; if creation fails the null is kept and every later
        // call takes the code-point fallback.
        static std::unique_ptr<icu::BreakIterator> shared = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> made(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            return U_SUCCESS(status) ? std::move(made) : nullptr;
        }();
        UErrorCode status = U_ZERO_ERROR;
        // Opens a new UText over the string's own bytes, which the destructor closes; the string
        // must outlive this object.
        utext_ = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
        if (shared && U_SUCCESS(status)) {
            // Each Characters rebinds the one shared iterator, so only the most recently built one
            // has it pointed at its own text.
            shared->setText(utext_, status);
            if (U_SUCCESS(status))
                iterator_ = shared.get();
        }
    }
    ~Characters() { utext_close(utext_); }
    Characters(const Characters&) = delete;
    Characters& operator=(const Characters&) = delete;

    icu::BreakIterator* operator->() const { return iterator_; }
    explicit operator bool() const { return iterator_ != nullptr; }

private:
    UText* utext_ = nullptr;
    icu::BreakIterator* iterator_ = nullptr;
};

// Without ICU's rules: one code point at a time.
std::size_t codePointBefore(const std::string& text, std::size_t index) {
    // Walks back over continuation bytes to a lead byte. For "aé" (bytes 61 C3 A9) from index 3:
    // byte A9 is a continuation, C3 is not, so the result is 1.
    while (index > 0 && continuation(static_cast<unsigned char>(text[--index]))) {
    }
    return index;
}

std::size_t codePointAfter(const std::string& text, std::size_t index) {
    // At the last step, text[size] is the string's terminating zero, which is not a continuation
    // byte, so the loop stops. For "é" from 0, the result is 2.
    while (index < text.size() && continuation(static_cast<unsigned char>(text[++index]))) {
    }
    return std::min(index, text.size());
}

} // namespace

std::size_t TextBoundaries::previous(const std::string& text, std::size_t index) {
    // Indices past the end count as the end.
    index = std::min(index, text.size());
    if (index == 0)
        return 0;
    Characters characters(text);
    if (!characters)
        return codePointBefore(text, index);
    // If ICU finds no earlier boundary it returns DONE, which maps to the start.
    const int32_t found = characters->preceding(static_cast<int32_t>(index));
    return found == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(found);
}

std::size_t TextBoundaries::next(const std::string& text, std::size_t index) {
    if (index >= text.size())
        return text.size();
    Characters characters(text);
    if (!characters)
        return codePointAfter(text, index);
    // If ICU finds no later boundary it returns DONE, which maps to the end.
    const int32_t found = characters->following(static_cast<int32_t>(index));
    return found == icu::BreakIterator::DONE ? text.size() : static_cast<std::size_t>(found);
}

std::size_t TextBoundaries::atOrBefore(const std::string& text, std::size_t index) {
    if (index >= text.size())
        return text.size();
    // ICU takes a byte inside a code point for that code point's start, and would then look
    // before it.
    if (continuation(static_cast<unsigned char>(text[index])))
        index = codePointBefore(text, index);
    Characters characters(text);
    if (!characters)
        return index;
    // Otherwise index lies inside a multi-code-point character, and previous() gives that
    // character's start.
    if (characters->isBoundary(static_cast<int32_t>(index)))
        return index;
    return previous(text, index);
}

std::size_t TextBoundaries::atOrAfter(const std::string& text, std::size_t index) {
    if (index >= text.size())
        return text.size();
    const std::size_t before = atOrBefore(text, index);
    // For "aé", index 2 snaps back to 1, and next(1) gives 3, the end of "é".
    return before == index ? index : next(text, before);
}

std::size_t TextBoundaries::utf16Offset(const std::string& text, std::size_t index) {
    index = std::min(index, text.size());
    std::size_t units = 0;
    // For "aé😀" (1, 2 and 4 bytes), the offset at byte 7 is 1 + 1 + 2 = 4 units.
    for (std::size_t i = 0; i < index; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lead byte is one unit; one of four bytes is a character beyond the BMP, a surrogate pair.
        if (!continuation(byte))
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

std::size_t TextBoundaries::byteIndex(const std::string& text, std::size_t utf16) {
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t width = byte >= 0xF0 ? 2 : 1;
        // Stops before a code point that would pass the target. In "a😀", a target of 2 stops at
        // byte 1, the emoji's start, while 3 reaches byte 5.
        if (units + width > utf16)
            break;
        units += width;
        i = codePointAfter(text, i);
    }
    return i;
}

TextRange TextBoundaries::utf16Range(const std::string& text, std::size_t from, std::size_t to) {
    const std::size_t start = utf16Offset(text, from);
    // Callers must pass from <= to, or the unsigned difference wraps around.
    return {start, utf16Offset(text, to) - start};
}

} // namespace platform
