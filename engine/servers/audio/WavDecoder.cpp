/*
 * Turns WAV data into interleaved 16-bit samples with SDL doing the parsing and the format
 * conversion. DecodeWavFile reads the whole file and passes it to DecodeWav, which loads it
 * through SDL and hands the raw audio to Convert. Each step reports failure through the error text
 * and an empty result.
 */
#include "engine/servers/audio/WavDecoder.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace engine {
namespace {

constexpr size_t kMaxWavBytes = size_t{256} << 20;  // no sound of ours comes near; a bigger file is broken

std::optional<PcmData> Convert(const SDL_AudioSpec& spec, const Uint8* data, Uint32 length, std::string& error) {
    if (spec.channels < 1 || spec.freq < 1) {
        error = "no channels or sample rate";
        return std::nullopt;
    }
    SDL_AudioCVT cvt;
    // Source and target share channel count and rate, so only the sample format changes.
    if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, spec.channels, spec.freq) < 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size. For example,
    // 1000 bytes of 8-bit audio need 2000 bytes as 16-bit.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
    if (length > 0) std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // SDL fills in len_cvt during the conversion; when none was needed, the input length still
    // holds.
    const size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : static_cast<size_t>(length);
    PcmData pcm;
    pcm.sampleRate = spec.freq;
    pcm.channels = spec.channels;
    pcm.samples.resize(bytes / sizeof(int16_t));
    if (!pcm.samples.empty()) std::memcpy(pcm.samples.data(), buffer.data(), pcm.samples.size() * sizeof(int16_t));
    // Drop a trailing partial frame.
    pcm.samples.resize(static_cast<size_t>(pcm.FrameCount()) * static_cast<size_t>(pcm.channels));
    return pcm;
}

}  // namespace

std::optional<PcmData> DecodeWav(const void* bytes, size_t size, std::string& error) {
    if (!bytes || size == 0) {
        error = "empty file";
        return std::nullopt;
    }
    // The second test protects the cast to int that SDL_RWFromConstMem needs.
    if (size > kMaxWavBytes || size > static_cast<size_t>(INT32_MAX)) {
        error = "file too large";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes, static_cast<int>(size));
    if (!rw) {
        error = SDL_GetError();
        return std::nullopt;
    }
    SDL_AudioSpec spec{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close rw, on failure as well, so it must not be closed again here.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &data, &length)) {
        error = SDL_GetError();
        return std::nullopt;
    }
    // Convert copies the samples out before this owner frees SDL's buffer on return.
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(data, &SDL_FreeWAV);
    return Convert(spec, data, length, error);
}

std::optional<PcmData> DecodeWavFile(const std::filesystem::path& path, std::string& error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Checking the size first avoids reading a huge file into memory just to have DecodeWav refuse
    // it.
    if (!ec && size > kMaxWavBytes) {
        error = "file too large: " + path.string();
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (ec || !in) {
        error = "cannot open " + path.string();
        return std::nullopt;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return DecodeWav(bytes.data(), bytes.size(), error);
}

}  // namespace engine
