#pragma once

#include <string>
#include <vector>

namespace artwork {

// A short alert sound: notes played one after another, each a soft bell-like tone.
struct Chime {
    std::string name;
    std::vector<double> notes; // frequencies in Hz
    double noteSeconds;
};

const std::vector<Chime>& chimes();

// 16-bit mono PCM at 22050 Hz, the usual header for a plain .wav.
std::vector<short> synthesize(const Chime& chime);
bool writeWave(const std::string& path, const std::vector<short>& samples);

// Writes NAME.wav for every chime into the folder.
bool writeChimes(const std::string& folder);

} // namespace artwork
