/*
 * Starts, adjusts and stops voices on the audio server for one source. The source keeps only voice
 * ids: one for the main clip, where 0 means none, and a list for one-shots. Playing registers the
 * source with the audio system, Sync() then carries field changes to live voices and forgets
 * finished ones, and disabling stops them and unregisters it.
 */
#include "engine/scene/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/media/AudioSystem.h"

namespace engine {
namespace {

float listenerVolume = 1;

}  // namespace

float AudioListener::volume() { return listenerVolume; }

void AudioListener::SetVolume(float value) {
    // Anything not finite becomes 0, so infinity gives silence and not full volume.
    listenerVolume = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    if (Runtime* rt = Runtime::Current())
        if (auto* s = rt->GetSystem<AudioSystem>()) s->server().SetListenerVolume(listenerVolume);
}

bool AudioSource::CanPlay(const char* what) const {
    if (isActiveAndEnabled()) return true;
    Log::Warning(std::string("AudioSource on ") + gameObject()->name() + ": cannot " + what +
                 " while the source is disabled or its object inactive");
    return false;
}

// Only the source's own volume is capped at 1; the scale is just kept from going negative. A
// volume of 0.5 with a scale of 3 gives 1.5.
float AudioSource::Loudness(float scale) const {
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    return mute ? 0.0f : v * (std::isfinite(scale) ? std::max(scale, 0.0f) : 0.0f);
}

void AudioSource::Play() {
    if (!CanPlay("play")) return;
    AudioSystem& audio = AudioSystem::Of(runtime());
    // The old voice is stopped before the clip is checked, so a call without a clip still ends
    // what was playing.
    if (main) audio.server().Stop(main);
    main = 0;
    AudioClip* c = clip.Get();
    if (!c) {
        Log::Warning("AudioSource on " + gameObject()->name() + ": no clip to play");
        return;
    }
    main = audio.server().Play(audio.ClipFor(*c), {Loudness(1), pitch, loop});
    audio.Add(*this);
}

void AudioSource::Stop() {
    if (!main) return;
    if (auto* s = runtime().GetSystem<AudioSystem>()) s->server().Stop(main);
    main = 0;
}

// Each voice is stored with its scale because Sync() works out its loudness anew. An id of 0 means
// no voice was started, and nothing is stored.
void AudioSource::PlayOneShot(AudioClip* oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("AudioSource on " + gameObject()->name() + ": PlayOneShot without a clip");
        return;
    }
    if (!CanPlay("play a one-shot")) return;
    AudioSystem& audio = AudioSystem::Of(runtime());
    // A one-shot never loops and never stops another sound.
    if (const VoiceId v = audio.server().Play(audio.ClipFor(*oneShot), {Loudness(volumeScale), pitch, false}))
        oneShots.push_back({v, volumeScale});
    audio.Add(*this);
}

bool AudioSource::isPlaying() const {
    // The object is checked before runtime() is called, so a source without one simply reports
    // false.
    const auto* s = gameObject() ? runtime().GetSystem<AudioSystem>() : nullptr;
    return main && s && s->server().IsPlaying(main);
}

int AudioSource::VoiceCount() const {
    const auto* s = runtime().GetSystem<AudioSystem>();
    if (!s) return 0;
    int n = isPlaying() ? 1 : 0;
    // The server is asked about each voice, since finished one-shots stay listed until the next
    // Sync().
    for (const Voice& v : oneShots) n += s->server().IsPlaying(v.id) ? 1 : 0;
    return n;
}

// Ended voices are dropped first, so volumes go only to live ones. Muting sets the volume to 0
// without stopping the voice.
void AudioSource::Sync() {
    auto* s = runtime().GetSystem<AudioSystem>();
    if (!s) return;
    AudioServer& server = s->server();
    if (main && !server.IsPlaying(main)) main = 0;
    if (main) server.SetVolume(main, Loudness(1));
    std::erase_if(oneShots, [&](const Voice& v) { return !server.IsPlaying(v.id); });
    for (const Voice& v : oneShots) server.SetVolume(v.id, Loudness(v.scale));
}

// Runs at every enable, so the clip starts again each time. Testing the clip here avoids Play()'s
// warning.
void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (auto* s = runtime().GetSystem<AudioSystem>()) {
        if (main) s->server().Stop(main);
        for (const Voice& v : oneShots) s->server().Stop(v.id);
        s->Remove(*this);
    }
    // The ids are forgotten even when there is no audio system, so no stale id is used after the
    // next enable.
    main = 0;
    oneShots.clear();
}

}  // namespace engine
