/*
 * Supplies a clip's samples, made on first request and then kept. The source is the WAV file if
 * one is named and readable, otherwise the generated tone; samples handed in by code take the
 * place of both. Length comes from the same samples, so asking for it can trigger the decoding.
 */
#include "engine/scene/media/AudioClip.h"

#include <cmath>
#include <filesystem>

#include "engine/content/Paths.h"
#include "engine/core/Log.h"
#include "engine/servers/audio/WavDecoder.h"

namespace engine {

// Judges the text of the path without touching the disk. Root names and root directories are
// tested separately because on Windows "C:a.wav" and "\a.wav" are not absolute. Any ".." part is
// refused, even in "a/../b.wav".
bool AudioClip::IsSafePath(const std::string& path) {
    const std::filesystem::path p(path);
    if (path.empty() || p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    return true;
}

std::shared_ptr<const PcmData> AudioClip::Data() const {
    if (data) return data;
    if (!file.empty()) {
        std::string error;
        if (!IsSafePath(file)) {
            error = "the path must stay inside the content folder";
        } else if (auto pcm = DecodeWavFile(Paths::Current().content / file, error)) {
            data = std::make_shared<const PcmData>(std::move(*pcm));
            return data;
        }
        Log::Warning("AudioClip " + id() + ": cannot read \"" + file + "\" (" + error + "); playing a generated tone");
    }
    // The fallback tone is cached like a decoded file, so a failed read is neither retried nor
    // logged again.
    data = std::make_shared<const PcmData>(GenerateTone(tone));
    return data;
}

float AudioClip::length() const { return Data()->Length(); }

// Callers that already hold the old samples keep them alive through their own shared pointer.
void AudioClip::SetData(PcmData pcm) { data = std::make_shared<const PcmData>(std::move(pcm)); }

void AudioClip::Validate(ValidationContext& ctx) const {
    if (!file.empty() && !IsSafePath(file)) ctx.Error("file", "must be a relative path inside the content folder");
    if (file.empty()) {
        // The negated form also rejects NaN, which fails both comparisons.
        if (!(tone.duration > 0 && tone.duration <= kMaxToneSeconds))
            ctx.Error("tone.duration", "must be above 0 and at most " + std::to_string(static_cast<int>(kMaxToneSeconds)) + " s");
        if (!(tone.frequency > 0 && std::isfinite(tone.frequency))) ctx.Error("tone.frequency", "must be above 0");
        if (!(tone.volume >= 0 && tone.volume <= 1)) ctx.Error("tone.volume", "must be within 0..1");
        if (static_cast<int>(tone.waveform) > static_cast<int>(Waveform::Noise)) ctx.Error("tone.waveform", "unknown waveform");
    }
}

}  // namespace engine
