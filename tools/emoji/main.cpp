// Writes the bundle's emoji table "EMoji.ac": every emoji as the app's keyboard sees it typed,
// spelled as its UTF-16 units in upper-case hex, in our archive format.
//   pelorin-emoji-table OUT        write the table
//   pelorin-emoji-table --check F  exit 1 when F differs from what this ICU would write
#include "platform/core/Archive.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <unicode/uchar.h>

namespace {

void appendUnit(std::string& key, unsigned unit) {
    char group[8];
    std::snprintf(group, sizeof group, "%X", unit);
    key += group;
}

std::string spell(UChar32 codePoint, bool withPresentationSelector) {
    std::string key;
    if (codePoint > 0xFFFF) {
        unsigned offset = static_cast<unsigned>(codePoint) - 0x10000;
        appendUnit(key, 0xD800 + (offset >> 10));
        appendUnit(key, 0xDC00 + (offset & 0x3FF));
    } else {
        appendUnit(key, static_cast<unsigned>(codePoint));
    }
    if (withPresentationSelector) {
        appendUnit(key, 0xFE0F);
    }
    return key;
}

bool isEmoji(UChar32 c) {
    return u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION) ||
           u_hasBinaryProperty(c, UCHAR_EXTENDED_PICTOGRAPHIC);
}

bool isAssigned(UChar32 c) {
    return u_charType(c) != U_UNASSIGNED;
}

// Emoji outside the basic plane are two UTF-16 units on their own; those inside it are one
// unit, which the app never counts as an emoji, so they are listed as typed with U+FE0F.
std::string table() {
    platform::Value entries = platform::Value::object();
    for (UChar32 c = 0; c <= 0x10FFFF; ++c) {
        if (!isEmoji(c) || !isAssigned(c)) {
            continue;
        }
        if (c > 0xFFFF) {
            entries[spell(c, false)] = "1";
        }
        entries[spell(c, true)] = "1";
    }
    return platform::Archive::encode(entries);
}

std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--check") {
        if (readFile(argv[2]) != table()) {
            std::cerr << argv[2] << " is not the table this ICU makes; rerun pelorin-emoji-table\n";
            return 1;
        }
        std::cout << argv[2] << " is current\n";
        return 0;
    }
    if (argc != 2) {
        std::cerr << "usage: pelorin-emoji-table OUT | --check FILE\n";
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << table();
    return out.good() ? 0 : 1;
}
