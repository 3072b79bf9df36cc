#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/servers/audio/AudioBackend.h"

namespace engine {

// Plays clips for its object. One-shots overlap each other and the clip started by Play(); all follow
// the source's volume and mute. Pitch is taken when a sound starts. Disabling the source silences it.
class AudioSource final : public Behaviour {
public:
    Handle<AudioClip> clip;
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;

    template <class V>
    void Reflect(V& v) {
        v("clip", clip);
        v("volume", volume);
        v("pitch", pitch);
        v("loop", loop);
        v("mute", mute);
        v("playOnAwake", playOnAwake);
    }

    void Play();  // restarts `clip`
    void Stop();  // the clip started by Play(); one-shots play out
    void PlayOneShot(AudioClip* oneShot, float volumeScale = 1);
    bool isPlaying() const;  // the clip started by Play()
    int VoiceCount() const;  // everything of this source still sounding

    void OnEnable() override;
    void OnDisable() override;

    // The audio system keeps playing sounds in step with the fields.
    void Sync();

private:
    bool CanPlay(const char* what) const;
    float Loudness(float scale) const;
    struct Voice {
        VoiceId id;
        float scale;
    };
    VoiceId main = 0;
    std::vector<Voice> oneShots;
};

// The one listener: its volume scales every sound of the game (0 mutes all).
class AudioListener final : public Behaviour {
public:
    static float volume();
    static void SetVolume(float value);  // clamped to 0..1
};

}  // namespace engine
