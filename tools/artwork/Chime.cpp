/*
 * Builds one .wav file per chime in a fixed list. synthesize lays the notes out one after another
 * in a buffer of doubles, each a decaying tone with two overtones that rings on under the later
 * ones. It then fades the tail and turns the mix into 16-bit samples. writeWave puts a 44-byte
 * RIFF header in front of the samples, and writeChimes runs both steps for every chime.
 */
#include "tools/artwork/Chime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iostream>

namespace artwork {
namespace {

constexpr int kRate = 22050;

// Writes the low `bytes` bytes of value, least significant first: 22050 (0x5622) with 4 bytes
// gives 22 56 00 00.
void putLittle(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

const std::vector<Chime>& chimes() {
    // Rising for news, a level pair for a change, falling for a cancellation: told apart by ear.
    static const std::vector<Chime> list = {
        {"NewServiceOrders", {1046.5, 1318.5, 1568.0}, 0.16},
        {"ServiceOrdersHaveBeenUpdated", {784.0, 1046.5}, 0.2},
        {"ServiceOrdersHaveBeenCanceled", {659.3, 523.3, 392.0}, 0.18},
    };
    return list;
}

std::vector<short> synthesize(const Chime& chime) {
    const double ring = 0.35; // the last note rings out this much longer
    const double total = chime.notes.size() * chime.noteSeconds + ring;
    // Three notes of 0.16 s give 0.48 + 0.35 = 0.83 s, which truncates to 18301 samples.
    std::vector<double> mix(static_cast<size_t>(total * kRate), 0.0);
    for (size_t n = 0; n < chime.notes.size(); ++n) {
        const size_t start = static_cast<size_t>(n * chime.noteSeconds * kRate);
        // Each note runs from its start to the end of the buffer, so earlier notes keep sounding
        // under later ones.
        for (size_t i = start; i < mix.size(); ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            const double attack = std::min(1.0, t / 0.005); // no click at the onset
            // Rises linearly over the first 5 ms (about 110 samples), then decays by e^-7 per
            // second, to roughly half after 0.1 s.
            const double envelope = attack * std::exp(-t * 7.0);
            const double f = chime.notes[n];
            mix[i] += envelope * (std::sin(2 * M_PI * f * t) + 0.3 * std::sin(4 * M_PI * f * t) +
                                  0.1 * std::sin(6 * M_PI * f * t));
        }
    }
    std::vector<short> samples(mix.size());
    // The last 0.05 s, about 1102 samples, ramps linearly down toward zero.
    const double fadeStart = mix.size() - 0.05 * kRate;
    for (size_t i = 0; i < mix.size(); ++i) {
        const double fade = i < fadeStart ? 1.0 : (mix.size() - i) / (mix.size() - fadeStart);
        // Overlapping notes can sum past 1, so the mix is scaled by 0.35 and clamped to [-1, 1]
        // before it becomes a 16-bit value.
        samples[i] = static_cast<short>(std::clamp(mix[i] * fade * 0.35, -1.0, 1.0) * 32767);
    }
    return samples;
}

bool writeWave(const std::string& path, const std::vector<short>& samples) {
    std::ofstream out(path, std::ios::binary);
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    out << "RIFF";
    putLittle(out, 36 + dataBytes, 4);
    out << "WAVEfmt ";
    putLittle(out, 16, 4);        // format chunk size
    putLittle(out, 1, 2);         // PCM
    putLittle(out, 1, 2);         // mono
    putLittle(out, kRate, 4);     // sample rate
    putLittle(out, kRate * 2, 4); // byte rate
    putLittle(out, 2, 2);         // block align
    putLittle(out, 16, 2);        // bits per sample
    out << "data";
    putLittle(out, dataBytes, 4);
    for (short s : samples)
        putLittle(out, static_cast<std::uint16_t>(s), 2);
    return static_cast<bool>(out);
}

bool writeChimes(const std::string& folder) {
    for (const Chime& chime : chimes()) {
        const std::string path = folder + "/" + chime.name + ".wav";
        // Stops at the first failure; files already written for earlier chimes stay.
        if (!writeWave(path, synthesize(chime))) {
            std::cerr << "cannot write " << path << "\n";
            return false;
        }
    }
    return true;
}

} // namespace artwork
