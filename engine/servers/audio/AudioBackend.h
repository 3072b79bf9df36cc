#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/servers/audio/PcmData.h"

namespace engine {

using ClipId = uint32_t;   // 0 is no clip
using VoiceId = uint32_t;  // 0 is no voice

struct AudioClipData {
    std::string name;
    std::shared_ptr<const PcmData> pcm;
};

// What one playing sound sounds like; `volume` already includes the listener volume.
struct VoiceParams {
    float volume = 1;
    float pitch = 1;
    bool loop = false;
};

// The device side of the audio server: a mixer in window mode, a silent recorder headless.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual bool Start(VoiceId voice, const AudioClipData& clip, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // Real seconds since the last call; the recorder ends its sounds by it.
    virtual void Advance(float seconds) = 0;
    virtual void SetPaused(bool paused) = 0;
};

}  // namespace engine
