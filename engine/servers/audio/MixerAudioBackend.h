#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/servers/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// The sound card through SDL2_mixer. Pitch is applied by resampling a clip when a voice starts (one
// converted copy per clip and pitch); channels are added when every one is busy, so one-shots overlap.
class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the default device; nullptr (with a log line) when there is none.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;

    bool Start(VoiceId voice, const AudioClipData& clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void Advance(float seconds) override;
    void SetPaused(bool paused) override;

private:
    MixerAudioBackend(int frequency, uint16_t format, int channels);
    struct Chunk {
        std::vector<uint8_t> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    Mix_Chunk* ChunkFor(const AudioClipData& clip, float pitch);
    int FreeChannel();

    int deviceRate;
    uint16_t deviceFormat;
    int deviceChannels;
    std::map<std::pair<const PcmData*, int>, Chunk> chunks;  // by clip and pitch in hundredths
    std::vector<VoiceId> channelVoice;                      // which voice each mixer channel plays
    std::unordered_map<VoiceId, int> voiceChannel;
};

}  // namespace engine
