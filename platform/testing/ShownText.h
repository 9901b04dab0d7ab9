#pragma once

#include <string>

namespace platform {
class Label;
}

namespace platform::testing {

// The text a label paints, laid out as the painter lays it out: its lines that show, and "…"
// where the last of them ends in an ellipsis. Equal to the label's text when all of it shows.
std::string shownText(const Label& label);

// How many characters of a label's text have no glyph in any installed font (painted as boxes).
int missingGlyphs(const Label& label);

} // namespace platform::testing
