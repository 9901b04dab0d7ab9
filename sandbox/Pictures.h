#pragma once

#include <map>
#include <string>
#include <vector>

namespace sandbox {

// PNG pictures drawn at start for the paths the seed names, so the image host has
// something of ours to serve: a portrait for worker photos, a garment for categories.
class Pictures {
public:
    Pictures(const std::vector<std::string>& portraits, const std::vector<std::string>& garments);

    // The PNG bytes served at the path (no leading slash); null when there is none.
    const std::string* find(const std::string& path) const;

private:
    std::map<std::string, std::string> images_;
};

} // namespace sandbox
