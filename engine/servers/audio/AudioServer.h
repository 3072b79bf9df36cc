#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/servers/audio/AudioBackend.h"

namespace engine {

// Clips and playing voices over a backend. Any number of voices may play one clip at once.
class AudioServer {
public:
    explicit AudioServer(std::unique_ptr<AudioBackend> backend);
    ~AudioServer();
    AudioServer(const AudioServer&) = delete;
    AudioServer& operator=(const AudioServer&) = delete;

    ClipId AddClip(std::string name, std::shared_ptr<const PcmData> pcm);
    const AudioClipData* Clip(ClipId id) const;

    // `params.volume` is the sound's own volume; the listener volume is applied here. 0 when it failed.
    VoiceId Play(ClipId clip, const VoiceParams& params);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    bool IsPlaying(VoiceId voice) const;
    size_t PlayingCount() const;

    void SetListenerVolume(float volume);  // clamped to 0..1
    float ListenerVolume() const { return listenerVolume; }

    void Update(float realSeconds);  // lets the backend run and forgets finished voices
    void SetPaused(bool paused);
    void StopAll();

    AudioBackend& backend() { return *device; }
    template <class T>
    T* BackendAs() {
        return dynamic_cast<T*>(device.get());
    }

private:
    std::unique_ptr<AudioBackend> device;
    std::vector<AudioClipData> clips;  // ClipId - 1
    std::unordered_map<VoiceId, float> voices;  // own volume of each live voice
    VoiceId nextVoice = 1;
    float listenerVolume = 1;
};

}  // namespace engine
