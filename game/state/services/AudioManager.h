#pragma once
#include <memory>
#include <vector>

#include "engine/scene/media/AudioSource.h"
#include "engine/ui/Graphic.h"
#include "library/core/MonoSingleton.h"

// Plays the game's one-shot clips on one source; clips overlap and never cut each other.
class AudioManager : public TolvaneLibrary::Core::MonoSingleton<AudioManager> {
public:
    engine::Handle<engine::AudioSource> audioS;
    engine::Handle<engine::AudioClip> buySound, menuSound, gemSound, weaponEquiped, menuClick, unlockZone, portal,
        moneySound, moneyDropSound;

    template <class V>
    void Reflect(V& v) {
        v("audioS", audioS);
        v("buySound", buySound);
        v("menuSound", menuSound);
        v("gemSound", gemSound);
        v("weaponEquiped", weaponEquiped);
        v("menuClick", menuClick);
        v("unlockZone", unlockZone);
        v("portal", portal);
        v("moneySound", moneySound);
        v("moneyDropSound", moneyDropSound);
    }

    void Awake() override;
    void PlayClip(engine::AudioClip* clip);
    void PlayClip(const engine::Handle<engine::AudioClip>& clip) { PlayClip(clip.Get()); }

private:
    // Clips the scene leaves empty get a generated tone of their own, kept here.
    std::vector<std::unique_ptr<engine::AudioClip>> generated;
};

// The sound toggle: "Vol" 0 is sound on, 1 is off; the setting is the global listener volume.
class TogVol : public engine::MonoBehaviour {
public:
    std::string VolOn, VolOff;  // sprite ids
    engine::Handle<engine::Image> Volume;

    template <class V>
    void Reflect(V& v) {
        v("VolOn", VolOn);
        v("VolOff", VolOff);
        v("Volume", Volume);
    }

    void Awake() override;
    void Start() override;
    void VolumeActive();

private:
    void ShowSprite(const std::string& sprite);
};
