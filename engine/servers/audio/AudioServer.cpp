/*
 * Hands out clip and voice ids and works out the volume the backend is given. Play stores each
 * sound's own volume apart from the listener's, so SetListenerVolume can rescale live voices
 * without losing their levels. Update has to be called repeatedly, because it advances the device
 * and then drops the voices that ended.
 */
#include "engine/servers/audio/AudioServer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Infinity and NaN become silence; clamp alone would let NaN through.
float Volume01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

}  // namespace

AudioServer::AudioServer(std::unique_ptr<AudioBackend> backend) : device(std::move(backend)) {}

AudioServer::~AudioServer() { StopAll(); }

ClipId AudioServer::AddClip(std::string name, std::shared_ptr<const PcmData> pcm) {
    if (!pcm) return 0;
    clips.push_back({std::move(name), std::move(pcm)});
    // The size after the push is the id, so the first clip gets 1 and 0 stays free for no clip.
    return static_cast<ClipId>(clips.size());
}

// The pointer leads into the vector, so a later AddClip can invalidate it.
const AudioClipData* AudioServer::Clip(ClipId id) const {
    return id >= 1 && id <= clips.size() ? &clips[id - 1] : nullptr;
}

VoiceId AudioServer::Play(ClipId clip, const VoiceParams& params) {
    const AudioClipData* data = Clip(clip);
    if (!data) {
        Log::Warning("Audio: cannot play an unknown clip");
        return 0;
    }
    VoiceParams p = params;
    const float own = Volume01(params.volume);
    // An own volume of 0.5 under a listener volume of 0.4 sends 0.2 to the device, while 0.5 is
    // what gets stored.
    p.volume = own * listenerVolume;
    // A zero or negative pitch would never end (or play backwards); keep it audible.
    p.pitch = std::isfinite(params.pitch) ? std::clamp(params.pitch, 0.05f, 4.0f) : 1.0f;
    const VoiceId id = nextVoice++;
    if (!device->Start(id, *data, p)) return 0;
    voices[id] = own;
    return id;
}

void AudioServer::Stop(VoiceId voice) {
    if (voices.erase(voice)) device->Stop(voice);
}

void AudioServer::SetVolume(VoiceId voice, float volume) {
    auto it = voices.find(voice);
    if (it == voices.end()) return;
    it->second = Volume01(volume);
    device->SetVolume(voice, it->second * listenerVolume);
}

bool AudioServer::IsPlaying(VoiceId voice) const { return voices.count(voice) > 0 && device->IsPlaying(voice); }

size_t AudioServer::PlayingCount() const {
    return static_cast<size_t>(
        std::count_if(voices.begin(), voices.end(), [&](const auto& v) { return device->IsPlaying(v.first); }));
}

void AudioServer::SetListenerVolume(float volume) {
    listenerVolume = Volume01(volume);
    for (const auto& [id, own] : voices) device->SetVolume(id, own * listenerVolume);
}

void AudioServer::Update(float realSeconds) {
    device->Advance(std::isfinite(realSeconds) ? std::max(realSeconds, 0.0f) : 0.0f);
    // Runs after Advance so that sounds ending in this step are forgotten at once.
    std::erase_if(voices, [&](const auto& v) { return !device->IsPlaying(v.first); });
}

void AudioServer::SetPaused(bool paused) { device->SetPaused(paused); }

void AudioServer::StopAll() {
    for (const auto& [id, own] : voices) device->Stop(id);
    voices.clear();
}

}  // namespace engine
