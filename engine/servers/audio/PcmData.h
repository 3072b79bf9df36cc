#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Decoded sound: signed 16-bit samples, channels interleaved.
struct PcmData {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<int16_t> samples;

    int FrameCount() const { return channels > 0 ? static_cast<int>(samples.size()) / channels : 0; }
    float Length() const { return sampleRate > 0 ? static_cast<float>(FrameCount()) / static_cast<float>(sampleRate) : 0; }
};

}  // namespace engine
