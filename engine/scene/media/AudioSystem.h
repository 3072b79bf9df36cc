#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"
#include "engine/servers/audio/AudioServer.h"
#include "engine/servers/audio/RecordingAudioBackend.h"

namespace engine {

class AudioClip;
class AudioSource;
struct PcmData;

// The runtime's audio: the server, the clips it knows, and the sources that are sounding. It starts on
// the silent recording backend; the window build switches it to the mixer with UseBackend.
class AudioSystem final : public System {
public:
    explicit AudioSystem(Runtime& runtime);
    static AudioSystem& Of(Runtime& runtime);  // added when missing

    // Replaces the backend; whatever played stops.
    void UseBackend(std::unique_ptr<AudioBackend> backend);
    AudioServer& server() { return *audio; }
    const AudioServer& server() const { return *audio; }
    RecordingAudioBackend* recorder() { return audio->BackendAs<RecordingAudioBackend>(); }

    ClipId ClipFor(const AudioClip& clip);

    void Add(AudioSource& source);
    void Remove(AudioSource& source);

    void OnUpdate(float dt) override;
    void OnApplicationPause(bool paused) override;

private:
    Runtime& rt;
    std::unique_ptr<AudioServer> audio;
    std::map<const PcmData*, ClipId> clipIds;
    std::vector<Handle<AudioSource>> sources;
};

}  // namespace engine
