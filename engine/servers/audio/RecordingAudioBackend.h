#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/servers/audio/AudioBackend.h"

namespace engine {

// Headless audio: nothing is heard; every start is recorded and sounds end after their length.
class RecordingAudioBackend final : public AudioBackend {
public:
    struct Played {
        VoiceId voice;
        std::string clip;
        VoiceParams params;  // volume includes the listener volume at the start
        double at;           // backend clock (seconds advanced) at the start
    };

    bool Start(VoiceId voice, const AudioClipData& clip, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void Advance(float seconds) override;
    void SetPaused(bool paused) override { isPaused = paused; }

    static constexpr size_t kMaxHistory = size_t{1} << 16;

    const std::vector<Played>& History() const { return history; }  // the latest kMaxHistory at most
    int CountOf(const std::string& clip) const;
    float CurrentVolume(VoiceId voice) const;  // -1 when not playing
    void Clear() { history.clear(); }
    bool paused() const { return isPaused; }

private:
    struct Voice {
        float remaining;  // seconds; ignored when looping
        bool loop;
        float volume;
    };
    std::vector<Played> history;
    std::unordered_map<VoiceId, Voice> live;
    double clock = 0;
    bool isPaused = false;
};

}  // namespace engine
