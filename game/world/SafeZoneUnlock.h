#pragma once
#include <string>

#include "game/world/PayPoint.h"

// The pay point in front of a fenced safe zone; the fence sinks when it is paid.
class SafeZoneUnlock : public PayPoint {
public:
    int safezoneIndex = 0;
    engine::Handle<engine::GameObject> Fence;

    template <class V>
    void Reflect(V& v) {
        v("safezoneIndex", safezoneIndex);
        v("requiredResources", requiredResources);
        v("onUnlockDelay", onUnlockDelay);
        v("isFull", isFull);
        v("audioS", audioS);
        v("checkClip", checkClip);
        v("Fence", Fence);
    }

    static constexpr float fenceDrop = 30;
    static constexpr float fenceDuration = 1;

    static std::string UnlockedKey(int index);

    void Start() override;
    // Opens the zone. Once open (also from an earlier run) it only keeps the zone's open arrangement:
    // no second event, sound or save.
    void OnunlockEventDelayed() override;
    // One paid step; the token starts at this pay point.
    void DropToUnlock(ResourceType type, int amount, engine::Transform* target);
    std::string LineKey(ResourceType type) const override;

protected:
    void PayStep(ResourceType type, int amount, engine::Transform* target) override {
        DropToUnlock(type, amount, target);
    }
    void OnRead(const std::string& key, int value) override;
    void OnCredited(const RequiredResources& line, const std::string& key) override;

private:
    void ShowOpen();
    void AskForRating();
    bool unlocked = false;
};
