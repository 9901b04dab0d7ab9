#pragma once

#include "tools/artwork/Pen.h"

#include <functional>
#include <string>
#include <vector>

namespace artwork {

// One picture of the bundle: its name without scale suffix, its size in points and how to draw
// it in points (the generator scales the context for @2x).
struct Picture {
    std::string name;
    double width;
    double height;
    std::function<void(Pen&)> draw;
};

const std::vector<Picture>& pictures();

// Writes NAME.png and NAME@2x.png for every picture into the folder; false on the first failure.
bool writePictures(const std::string& folder);

} // namespace artwork
