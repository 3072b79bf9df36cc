#include "game/state/services/AudioManager.h"

#include "engine/core/Log.h"
#include "game/state/Prefs.h"

void AudioManager::PlayClip(engine::AudioClip* clip) {
    if (!clip) return;
    if (!audioS) {
        engine::Log::Warning("AudioManager: no audio source to play " + clip->name());
        return;
    }
    audioS->PlayOneShot(clip);
}

void TogVol::Awake() {
    const engine::Handle<TogVol> self(this);
    ExposeMethod("VolumeActive", [self] {
        if (self) self->VolumeActive();
    });
}

void TogVol::Start() {
    const int vol = Prefs().GetInt("Vol", 0);
    if (vol == 0) {
        ShowSprite(VolOn);
        engine::AudioListener::SetVolume(1);
    } else if (vol == 1) {
        engine::AudioListener::SetVolume(0);
        ShowSprite(VolOff);
    }
}

void TogVol::VolumeActive() {
    const int vol = Prefs().GetInt("Vol", 0);
    if (vol == 0) {
        ShowSprite(VolOff);
        Prefs().SetInt("Vol", 1);
        engine::AudioListener::SetVolume(0);
    } else if (vol == 1) {
        ShowSprite(VolOn);
        Prefs().SetInt("Vol", 0);
        engine::AudioListener::SetVolume(1);
    }
}

void TogVol::ShowSprite(const std::string& sprite) {
    if (Volume) Volume->sprite = sprite;
}
