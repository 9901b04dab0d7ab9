// Draws the bundle's pictures and alert sounds into a folder (the repository's resources/).
#include "tools/artwork/Artwork.h"
#include "tools/artwork/Chime.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pelorin-artwork FOLDER\n";
        return 2;
    }
    return artwork::writePictures(argv[1]) && artwork::writeChimes(argv[1]) ? 0 : 1;
}
