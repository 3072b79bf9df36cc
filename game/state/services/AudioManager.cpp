/*
 * Plays one-shot sounds and switches the overall volume on and off. At start-up the manager gives
 * each clip field left empty a generated tone, so playing a clip needs only an audio source. The
 * volume toggle works on its own through the "Vol" preference, where 0 means sound on and 1 means
 * muted.
 */
#include "game/state/services/AudioManager.h"

#include "engine/core/Log.h"
#include "game/state/Prefs.h"

namespace {
engine::ToneSpec Tone(engine::Waveform w, float from, float to, float seconds, float volume) {
    engine::ToneSpec t;
    t.waveform = w;
    t.frequency = from;
    t.endFrequency = to;
    t.duration = seconds;
    t.volume = volume;
    return t;
}
}  // namespace

void AudioManager::Awake() {
    MonoSingleton::Awake();
    // Without a source set in the scene, the one beside the manager plays.
    if (!audioS) audioS = gameObject()->GetComponent<engine::AudioSource>();
    using W = engine::Waveform;
    // Each row refers to the member itself, so assigning to d.field below fills the manager's own
    // handle although the table is const.
    const struct {
        engine::Handle<engine::AudioClip>& field;
        const char* id;
        engine::ToneSpec tone;
    } defaults[] = {
        {buySound, "sfx_buy", Tone(W::Square, 660, 990, 0.18f, 0.4f)},
        {menuSound, "sfx_menu", Tone(W::Triangle, 520, 0, 0.08f, 0.35f)},
        {gemSound, "sfx_gem", Tone(W::Sine, 1200, 1800, 0.15f, 0.4f)},
        {weaponEquiped, "sfx_weaponEquiped", Tone(W::Saw, 300, 600, 0.2f, 0.35f)},
        {menuClick, "sfx_menuClick", Tone(W::Square, 900, 0, 0.04f, 0.3f)},
        {unlockZone, "sfx_unlockZone", Tone(W::Triangle, 440, 880, 0.45f, 0.45f)},
        {portal, "sfx_portal", Tone(W::Sine, 220, 880, 0.8f, 0.45f)},
        {moneySound, "sfx_money", Tone(W::Square, 1500, 1700, 0.06f, 0.3f)},
        {moneyDropSound, "sfx_moneyDrop", Tone(W::Noise, 800, 0, 0.1f, 0.25f)},
    };
    for (const auto& d : defaults) {
        // A clip already set is kept, and no tone is made for it.
        if (d.field) continue;
        auto clip = std::make_unique<engine::AudioClip>();
        clip->SetContentId(d.id);
        clip->tone = d.tone;
        d.field = clip.get();
        // generated owns the clip and the field only points to it. Moving the unique_ptr does not
        // move the clip, so the handle set just before stays good.
        generated.push_back(std::move(clip));
    }
}

void AudioManager::PlayClip(engine::AudioClip* clip) {
    // A missing clip is passed over silently, while a missing source is logged.
    if (!clip) return;
    if (!audioS) {
        engine::Log::Warning("AudioManager: no audio source to play " + clip->name());
        return;
    }
    audioS->PlayOneShot(clip);
}

void TogVol::Awake() {
    // The callback keeps a handle instead of this, so a call after the object is destroyed does
    // nothing.
    const engine::Handle<TogVol> self(this);
    ExposeMethod("VolumeActive", [self] {
        if (self) self->VolumeActive();
    });
}

void TogVol::Start() {
    // Applies the saved choice without changing it. With nothing saved the sound is on, and a
    // value other than 0 or 1 leaves both icon and volume alone.
    const int vol = Prefs().GetInt("Vol", 0);
    if (vol == 0) {
        ShowSprite(VolOn);
        engine::AudioListener::SetVolume(1);
    } else if (vol == 1) {
        engine::AudioListener::SetVolume(0);
        ShowSprite(VolOff);
    }
}

// Flips the stored state and applies it at once: a stored 0 becomes 1 and the volume drops to 0.
// The state is read from the preference each time, so it cannot drift from a cached copy.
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
    // Without an image assigned only the icon is skipped, and the volume still changes.
    if (Volume) Volume->sprite = sprite;
}
