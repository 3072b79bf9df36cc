/*
 * Plays voices on SDL2_mixer channels, converting each clip to the device's format before it
 * starts. channelVoice and voiceChannel are two directions of one link and must change together:
 * Start makes the link, Stop and Advance undo it. Converted chunks stay cached until the
 * destructor.
 */
#include "engine/servers/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;

int MixVolume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
        Log::Warning(std::string("Audio: no audio device, playing silently: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) < 0) {
        Log::Warning(std::string("Audio: cannot open the audio device, playing silently: ") + Mix_GetError());
        // Balances the init above, since no object will exist whose destructor could do it.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int rate = 0, channels = 0;
    Uint16 format = 0;
    // The device may run at other settings than those requested, and ChunkFor must convert to the
    // real ones.
    Mix_QuerySpec(&rate, &format, &channels);
    Mix_AllocateChannels(kStartChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(rate, format, channels));
}

MixerAudioBackend::MixerAudioBackend(int frequency, uint16_t format, int channels)
    : deviceRate(frequency), deviceFormat(format), deviceChannels(channels), channelVoice(kStartChannels, 0) {}

MixerAudioBackend::~MixerAudioBackend() {
    // Channels are halted first because a playing one still reads its chunk. Mix_FreeChunk leaves
    // the sample bytes to the vector that owns them.
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks) Mix_FreeChunk(c.chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerAudioBackend::ChunkFor(const AudioClipData& clip, float pitch) {
    // Pitch is rounded so that near-equal values share a copy: 1.0 and 1.004 both give 100. The
    // other half of the key is the address of the samples, which must not be reused while the
    // cache lives; AudioServer keeps its clips for that long.
    const int hundredths = std::max(1, static_cast<int>(std::lround(pitch * 100)));
    const auto key = std::make_pair(clip.pcm.get(), hundredths);
    if (auto it = chunks.find(key); it != chunks.end()) return it->second.chunk;
    const PcmData& pcm = *clip.pcm;
    // Reading the clip as if recorded at rate × pitch plays it faster and higher.
    const int sourceRate = std::max(1, static_cast<int>(std::lround(static_cast<double>(pcm.sampleRate) * hundredths / 100.0)));
    SDL_AudioCVT cvt;
    // A 44100 Hz clip at pitch 1.5 is declared as 66150 Hz, so a 44100 Hz device gets about two
    // thirds of the frames and the sound is that much shorter.
    if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(pcm.channels), sourceRate, deviceFormat,
                          static_cast<Uint8>(deviceChannels), deviceRate) < 0) {
        Log::Warning("Audio: cannot convert clip \"" + clip.name + "\": " + SDL_GetError());
        return nullptr;
    }
    const size_t inBytes = pcm.samples.size() * sizeof(int16_t);
    Chunk c;
    // SDL converts in place and may need len_mult times the input size on the way.
    c.bytes.resize(inBytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
    if (inBytes) std::memcpy(c.bytes.data(), pcm.samples.data(), inBytes);
    cvt.buf = c.bytes.data();
    cvt.len = static_cast<int>(inBytes);
    if (cvt.needed) {
        if (SDL_ConvertAudio(&cvt) < 0) {
            Log::Warning("Audio: cannot convert clip \"" + clip.name + "\": " + SDL_GetError());
            return nullptr;
        }
        // Cuts the buffer to the converted length, so leftover working space is not played.
        c.bytes.resize(static_cast<size_t>(cvt.len_cvt));
    }
    // The chunk points into c.bytes without copying. Moving the vector into the map keeps its heap
    // buffer, so the pointer stays good.
    c.chunk = Mix_QuickLoad_RAW(c.bytes.data(), static_cast<Uint32>(c.bytes.size()));
    if (!c.chunk) return nullptr;
    return chunks.emplace(key, std::move(c)).first->second.chunk;
}

// Returns the first idle channel, or doubles the pool from 32 up to 256 and returns the first new
// index. With 32 busy channels it grows to 64 and returns 32; with 256 busy it returns -1.
int MixerAudioBackend::FreeChannel() {
    for (int ch = 0; ch < static_cast<int>(channelVoice.size()); ++ch)
        if (!Mix_Playing(ch)) return ch;
    const int have = static_cast<int>(channelVoice.size());
    if (have >= kMaxChannels) return -1;
    const int grown = std::min(have * 2, kMaxChannels);
    Mix_AllocateChannels(grown);
    channelVoice.resize(static_cast<size_t>(grown), 0);
    return have;
}

bool MixerAudioBackend::Start(VoiceId voice, const AudioClipData& clip, const VoiceParams& params) {
    if (!clip.pcm || clip.pcm->samples.empty()) return false;
    Mix_Chunk* chunk = ChunkFor(clip, params.pitch);
    const int ch = chunk ? FreeChannel() : -1;
    if (ch < 0) return false;
    Mix_Volume(ch, MixVolume(params.volume));
    if (Mix_PlayChannel(ch, chunk, params.loop ? -1 : 0) < 0) return false;
    // The channel may still be linked to a voice that ended since the last Advance. Without this
    // erase the old id would control the new sound.
    if (const VoiceId old = channelVoice[static_cast<size_t>(ch)]) voiceChannel.erase(old);
    channelVoice[static_cast<size_t>(ch)] = voice;
    voiceChannel[voice] = ch;
    return true;
}

void MixerAudioBackend::Stop(VoiceId voice) {
    auto it = voiceChannel.find(voice);
    if (it == voiceChannel.end()) return;
    Mix_HaltChannel(it->second);
    channelVoice[static_cast<size_t>(it->second)] = 0;
    voiceChannel.erase(it);
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = voiceChannel.find(voice); it != voiceChannel.end()) Mix_Volume(it->second, MixVolume(volume));
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
    auto it = voiceChannel.find(voice);
    return it != voiceChannel.end() && Mix_Playing(it->second);
}

// SDL keeps its own time, so the seconds are not needed; this only unlinks the voices whose
// channels have finished.
void MixerAudioBackend::Advance(float /*seconds*/) {
    for (auto it = voiceChannel.begin(); it != voiceChannel.end();) {
        if (!Mix_Playing(it->second)) {
            channelVoice[static_cast<size_t>(it->second)] = 0;
            it = voiceChannel.erase(it);
        } else {
            ++it;
        }
    }
}

// Channel -1 means every channel. A paused channel still counts as playing, so Advance keeps its
// voice.
void MixerAudioBackend::SetPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

}  // namespace engine
