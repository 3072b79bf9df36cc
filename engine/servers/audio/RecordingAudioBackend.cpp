/*
 * Simulates playback without a sound device by keeping a log of starts and a map of voices that
 * still count as playing. Start writes to both, while Stop and Advance take voices out of the map
 * and leave the log alone. Time moves only through Advance, so results depend on the calls made
 * and not on the wall clock.
 */
#include "engine/servers/audio/RecordingAudioBackend.h"

#include <algorithm>

namespace engine {

bool RecordingAudioBackend::Start(VoiceId voice, const AudioClipData& clip, const VoiceParams& params) {
    // Long soak runs must not grow without end: the older half goes.
    if (history.size() >= kMaxHistory) history.erase(history.begin(), history.begin() + kMaxHistory / 2);
    history.push_back({voice, clip.name, params, clock});
    const float length = clip.pcm ? clip.pcm->Length() : 0;
    // A pitch of 2 halves the time: a 3-second clip ends after 1.5 seconds of Advance. Starting on
    // an id that is still live replaces its entry.
    live[voice] = {length / params.pitch, params.loop, params.volume};
    return true;
}

void RecordingAudioBackend::Stop(VoiceId voice) { live.erase(voice); }

void RecordingAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (auto it = live.find(voice); it != live.end()) it->second.volume = volume;
}

bool RecordingAudioBackend::IsPlaying(VoiceId voice) const { return live.count(voice) > 0; }

void RecordingAudioBackend::Advance(float seconds) {
    if (isPaused) return;
    clock += seconds;
    for (auto& [id, v] : live)
        if (!v.loop) v.remaining -= seconds;
    std::erase_if(live, [](const auto& v) { return !v.second.loop && v.second.remaining <= 0; });
}

int RecordingAudioBackend::CountOf(const std::string& clip) const {
    return static_cast<int>(std::count_if(history.begin(), history.end(), [&](const Played& p) { return p.clip == clip; }));
}

float RecordingAudioBackend::CurrentVolume(VoiceId voice) const {
    auto it = live.find(voice);
    return it == live.end() ? -1.0f : it->second.volume;
}

}  // namespace engine
