#pragma once
#include <cstdint>

#include "engine/servers/audio/PcmData.h"

namespace engine {

enum class Waveform : uint8_t { Sine, Square, Triangle, Saw, Noise };

// A short generated sound for clips we have no recording of: a waveform sweeping from `frequency` to
// `endFrequency` (0 keeps the start frequency) with a linear attack and release.
struct ToneSpec {
    Waveform waveform = Waveform::Sine;
    float frequency = 440;
    float endFrequency = 0;
    float duration = 0.2f;   // seconds
    float volume = 0.5f;     // peak, 0..1
    float attack = 0.005f;   // seconds
    float release = 0.05f;   // seconds
    uint32_t seed = 1;       // noise

    template <class V>
    void Reflect(V& v) {
        v("waveform", waveform);
        v("frequency", frequency);
        v("endFrequency", endFrequency);
        v("duration", duration);
        v("volume", volume);
        v("attack", attack);
        v("release", release);
        v("seed", seed);
    }
};

inline constexpr float kMaxToneSeconds = 10;

// Mono 16-bit samples. Out-of-range values are clamped (duration 0..kMaxToneSeconds, volume 0..1).
PcmData GenerateTone(const ToneSpec& spec, int sampleRate = 44100);

}  // namespace engine
