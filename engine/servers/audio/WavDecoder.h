#pragma once
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/servers/audio/PcmData.h"

namespace engine {

// Reads a RIFF WAVE sound (PCM, IEEE float, ADPCM...) into 16-bit samples at its own rate and channel
// count. On failure returns nothing and says why in `error`.
std::optional<PcmData> DecodeWav(const void* bytes, size_t size, std::string& error);
std::optional<PcmData> DecodeWavFile(const std::filesystem::path& path, std::string& error);

}  // namespace engine
