#pragma once
#include "engine/content/EventList.h"
#include "game/world/PayPoint.h"

// The pay point of a sub-area: its lines are stored per area and sub-area number, saved at every credit.
class AreaUnlock : public PayPoint {
public:
    int areaIndex = 0;
    int areaSubIndex = 0;
    engine::EventList<> OnUnlock;  // scene actions of the opening, such as a wall breaking apart

    template <class V>
    void Reflect(V& v) {
        v("areaIndex", areaIndex);
        v("areaSubIndex", areaSubIndex);
        v("requiredResources", requiredResources);
        v("OnUnlock", OnUnlock);
        v("onUnlockDelay", onUnlockDelay);
        v("isFull", isFull);
        v("audioS", audioS);
        v("checkClip", checkClip);
    }

    void OnunlockEventDelayed() override;
    // After the costs were changed from outside (the remote defaults of the first sub-area).
    void RefreshData();
    std::string LineKey(ResourceType type) const override;

protected:
    void PayStep(ResourceType type, int amount, engine::Transform* target) override;
    void OnRead(const std::string& key, int value) override;
    void OnCredited(const RequiredResources& line, const std::string& key) override;

private:
    bool unlocked = false;
};
