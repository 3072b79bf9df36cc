/*
 * Keeps one audio server per runtime, gives each block of samples a single clip id on it, and
 * drives the sounding sources every frame. Sources join through Add and leave through Remove, or
 * in OnUpdate once they have no voices left. Clip ids belong to the server that issued them, so
 * UseBackend replaces the server and forgets the ids together.
 */
#include "engine/scene/media/AudioSystem.h"

#include <algorithm>

#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"

namespace engine {

AudioSystem::AudioSystem(Runtime& runtime)
    : rt(runtime), audio(std::make_unique<AudioServer>(std::make_unique<RecordingAudioBackend>())) {
    audio->SetListenerVolume(AudioListener::volume());
}

AudioSystem& AudioSystem::Of(Runtime& runtime) {
    if (auto* s = runtime.GetSystem<AudioSystem>()) return *s;
    return *runtime.AddSystem(std::make_unique<AudioSystem>(runtime));
}

void AudioSystem::UseBackend(std::unique_ptr<AudioBackend> backend) {
    if (!backend) return;
    audio = std::make_unique<AudioServer>(std::move(backend));
    audio->SetListenerVolume(AudioListener::volume());
    clipIds.clear();
}

ClipId AudioSystem::ClipFor(const AudioClip& clip) {
    const std::shared_ptr<const PcmData> pcm = clip.Data();
    // Keyed by the sample block, not the clip: two clips sharing one PcmData get the same id.
    if (auto it = clipIds.find(pcm.get()); it != clipIds.end()) return it->second;
    const ClipId id = audio->AddClip(clip.name(), pcm);  // the server keeps the samples alive
    clipIds[pcm.get()] = id;
    return id;
}

void AudioSystem::Add(AudioSource& source) {
    if (std::none_of(sources.begin(), sources.end(), [&](const auto& h) { return h.Get() == &source; }))
        sources.emplace_back(&source);
}

void AudioSystem::Remove(AudioSource& source) {
    std::erase_if(sources, [&](const auto& h) { return !h || h.Get() == &source; });
}

void AudioSystem::OnUpdate(float /*dt*/) {
    // Sounds run on real time, whatever the game's time scale.
    audio->SetListenerVolume(AudioListener::volume());
    audio->Update(rt.time().unscaledDeltaTime);
    // Loop over a copy, so a Sync that ends in Add or Remove cannot invalidate the iterators.
    const std::vector<Handle<AudioSource>> now = sources;
    for (const auto& s : now)
        if (s) s->Sync();
    std::erase_if(sources, [](const auto& h) { return !h || h->VoiceCount() == 0; });
}

void AudioSystem::OnApplicationPause(bool paused) { audio->SetPaused(paused); }

}  // namespace engine
