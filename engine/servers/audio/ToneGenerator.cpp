/*
 * Synthesises a mono clip one sample at a time from a tone description. GenerateTone first brings
 * the inputs into range, then for each frame shapes the output of Wave with the envelope and
 * volume and moves the phase on. Phase and noise state carry over from frame to frame, so the
 * frames must be made in order, and equal inputs give equal samples.
 */
#include "engine/servers/audio/ToneGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

float Finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

float Wave(Waveform w, float phase, uint32_t& noise) {
    switch (w) {
        case Waveform::Sine: return std::sin(2 * std::numbers::pi_v<float> * phase);
        case Waveform::Square: return phase < 0.5f ? 1.0f : -1.0f;
        case Waveform::Triangle: return phase < 0.5f ? 4 * phase - 1 : 3 - 4 * phase;
        case Waveform::Saw: return 2 * phase - 1;
        case Waveform::Noise:
            // xorshift: cheap, repeatable white noise
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            // Dividing by 2^31 maps the 32-bit state onto 0..2, and the subtraction centres it on
            // -1..1.
            return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    return 0;
}

}  // namespace

PcmData GenerateTone(const ToneSpec& spec, int sampleRate) {
    PcmData pcm;
    pcm.sampleRate = std::max(sampleRate, 1);
    pcm.channels = 1;
    const float duration = std::clamp(Finite(spec.duration, 0), 0.0f, kMaxToneSeconds);
    const float volume = std::clamp(Finite(spec.volume, 0), 0.0f, 1.0f);
    const float f0 = std::max(Finite(spec.frequency, 0), 0.0f);
    // NaN fails the comparison and keeps f0; infinity passes it and is then replaced by f0.
    const float f1 = spec.endFrequency > 0 ? Finite(spec.endFrequency, f0) : f0;
    const float attack = std::max(Finite(spec.attack, 0), 0.0f);
    const float release = std::max(Finite(spec.release, 0), 0.0f);
    const int frames = static_cast<int>(duration * static_cast<float>(pcm.sampleRate));
    pcm.samples.resize(static_cast<size_t>(frames));
    // Xorshift never leaves a state of 0, so a zero seed would give constant output instead of
    // noise.
    uint32_t noise = spec.seed ? spec.seed : 1;
    float phase = 0;
    for (int i = 0; i < frames; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(pcm.sampleRate);
        const float u = frames > 1 ? static_cast<float>(i) / static_cast<float>(frames - 1) : 0;
        float envelope = 1;
        if (attack > 0 && t < attack) envelope = t / attack;
        const float left = duration - t;
        if (release > 0 && left < release) envelope = std::min(envelope, left / release);
        const float s = Wave(spec.waveform, phase, noise) * envelope * volume;
        pcm.samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        phase += (f0 + (f1 - f0) * u) / static_cast<float>(pcm.sampleRate);
        // Wave expects a phase in 0..1. Summing steps instead of multiplying frequency by time
        // keeps the wave unbroken during a sweep.
        phase -= std::floor(phase);
    }
    return pcm;
}

}  // namespace engine
