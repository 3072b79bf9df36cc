/*
 * Opens a fenced zone once and remembers it in Prefs under a key built from its index. Start and
 * OnunlockEventDelayed both look for that key: if it exists they go straight to the open
 * arrangement, otherwise the opening sends its event, plays its effects, sinks the fence and
 * stores the key. SafeZone reads the same key right after calling the opening, so it must be
 * written before that call returns.
 */
#include "game/world/SafeZoneUnlock.h"

#include "engine/core/Log.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/DesignEvents.h"
#include "game/state/services/HapticManager.h"
#include "game/ui/UIManager.h"
#include "game/world/ProgressStats.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

// Shared with SafeZone, so both sides agree on the key. Changing the text would close zones
// already opened in existing saves.
std::string SafeZoneUnlock::UnlockedKey(int index) { return "SafeZoneUnlocked" + std::to_string(index); }

// The index is part of the key, so zones keep separate payments only while their indices differ.
std::string SafeZoneUnlock::LineKey(ResourceType type) const {
    return "SafeZone:" + std::to_string(safezoneIndex) + "-" + std::string(ToString(type)) + "-currentAmount";
}

void SafeZoneUnlock::Start() {
    PayPoint::Start();
    if (Prefs().HasKey(UnlockedKey(safezoneIndex))) ShowOpen();
}

void SafeZoneUnlock::ShowOpen() {
    if (engine::GameObject* fence = Fence.Get()) fence->SetActive(false);
    HideParent();
}

void SafeZoneUnlock::DropToUnlock(ResourceType type, int amount, engine::Transform* target) {
    if (ResourcesManager* wallet = ResourcesManager::Instance())
        wallet->DropToUnlock(type, amount, target, this, transform()->position());
}

void SafeZoneUnlock::OnRead(const std::string& key, int value) { Prefs().SetInt(key, value); }

void SafeZoneUnlock::OnCredited(const RequiredResources& line, const std::string& key) {
    if (engine::Animator* anim = line.anim.Get()) anim->Play("Add", -1, 0);
    engine::Log::Info("SAVED : " + key + ":" + std::to_string(line.currentAmount));
}

void SafeZoneUnlock::OnunlockEventDelayed() {
    if (unlocked) return;
    // Set before anything else, so a repeated call in this run ends at the check above.
    unlocked = true;
    const std::string key = UnlockedKey(safezoneIndex);
    // Already open from an earlier run (the stored lines are full at every start): keep it open, quietly.
    if (Prefs().HasKey(key)) {
        ShowOpen();
        return;
    }
    ProgressStats::Current().AddPayPoint();
    DesignEvents::Send("SafeZoneUnlocked:" + std::to_string(safezoneIndex), 0);
    HapticManager::Haptic(HapticTypes::MediumImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->unlockZone);
    if (auto* anim = GetComponent<engine::Animator>()) anim->SetEnabled(true);
    // The fence callback runs after the tween, when this object may be gone; a handle lets it
    // notice that, where a raw pointer would dangle.
    const engine::Handle<SafeZoneUnlock> self(this);
    if (engine::GameObject* fence = Fence.Get()) {
        engine::Transform* t = fence->transform();
        // The target is relative to the fence's current place: a local height of 4 ends at -26.
        TolvaneTools::LocalPosition(t, t->localPosition() - engine::Vector3{0, fenceDrop, 0}, fenceDuration, 0, {}, {},
                                    [self] {
                                        SafeZoneUnlock* zone = self.Get();
                                        if (!zone) return;
                                        if (zone->safezoneIndex > 1) zone->AskForRating();
                                        zone->ShowOpen();
                                    });
    } else {
        // Without a fence there is no movement to wait for, so the parent is hidden at once.
        HideParent();
    }
    // Stored here and not in the fence callback, so quitting while the fence sinks still leaves
    // the zone open on the next start.
    Prefs().SetInt(key, 1);
    Prefs().Save();
}

void SafeZoneUnlock::AskForRating() {
    const std::string index = std::to_string(safezoneIndex);
    engine::Log::Info("Safe Zone Unlock " + index);
    // Asked once per safe zone, whatever the answer.
    const std::string key = "SafeZoneRating" + index;
    if (Prefs().HasKey(key)) return;
    if (UIManager* hub = UIManager::Instance()) hub->ShowPopUpRating(true);
    Prefs().SetInt(key, 1);
}
