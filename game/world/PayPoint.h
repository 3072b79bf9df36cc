#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/scene/media/Animator.h"
#include "engine/scene/media/AudioClip.h"
#include "engine/scene/media/AudioSource.h"
#include "engine/scene/physics/Collider.h"
#include "engine/ui/Graphic.h"
#include "game/state/ResourceType.h"

// One cost line of a pay point: paid so far out of the cost, with the kind's icon.
struct RequiredResources {
    engine::Handle<engine::Text> amountText;
    std::string icon;  // not used: the image shows the kind's icon from the resource asset
    engine::Handle<engine::Image> imageComponent;
    engine::Handle<engine::Image> CheckIcon;
    int requiredAmout = 0;
    int currentAmount = 0;
    engine::Handle<engine::Transform> pos;  // where tokens and carried items fly to
    ResourceType type = ResourceType::money;
    engine::Handle<engine::Animator> anim;

    template <class V>
    void Reflect(V& v) {
        v("amountText", amountText);
        v("icon", icon);
        v("imageComponent", imageComponent);
        v("CheckIcon", CheckIcon);
        v("requiredAmout", requiredAmout);
        v("currentAmount", currentAmount);
        v("pos", pos);
        v("type", type);
        v("anim", anim);
    }

    bool Full() const { return currentAmount >= requiredAmout; }
};

// A pad in front of something locked. While the robot stands on it, it pays line by line (carried money
// first, then the wallet in steps, each step a token flying to the pad); each credit is stored per line, so
// it fills over several visits; when every line is full the locked thing opens, once.
class PayPoint : public engine::MonoBehaviour {
public:
    std::vector<RequiredResources> requiredResources;
    float onUnlockDelay = 0;
    bool isFull = false;
    engine::Handle<engine::AudioSource> audioS;
    engine::Handle<engine::AudioClip> checkClip;

    static constexpr float readDelay = 0.01f;
    static constexpr int moneyStep = 10;
    static constexpr float moneyStepWait = 0.1f;
    static constexpr float singleStepWait = 0.05f;
    static constexpr float otherStepWait = 0.1f;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // Credits every line of the kind and stores it.
    void UpdateText(ResourceType type, int amount);
    // Caps the full lines of the kind at their cost and marks them; then whether everything is paid.
    void checkff(ResourceType type);
    // Schedules the unlock the first time every line is found full.
    bool IsFull();
    virtual void OnunlockEventDelayed() = 0;

    // A token on its way carries `credit` for its kind: counted as paid when a visit starts, so a
    // visit never charges again for what is still flying.
    void TokenLaunched(ResourceType type, int credit);
    void TokenLanded(ResourceType type, int credit);
    int InFlight(ResourceType type) const;
    // What a line still asks beyond what is credited and on its way.
    int Owed(const RequiredResources& line) const;

    // The line's preference key.
    virtual std::string LineKey(ResourceType type) const = 0;
    bool UnlockScheduled() const { return unlockScheduled; }

protected:
    // One paid step of `amount` towards `target`.
    virtual void PayStep(ResourceType type, int amount, engine::Transform* target) = 0;
    virtual void OnRead(const std::string& /*key*/, int /*value*/) {}
    virtual void OnCredited(const RequiredResources& line, const std::string& key) = 0;
    void RefreshLine(const RequiredResources& line) const;
    void ReadStoredAmounts();
    // The parent object, hidden when what it guards is open.
    void HideParent();

private:
    engine::Routine Drop(size_t lineIndex);
    bool unlockScheduled = false;
    std::array<int, ResourceTypeCount> inFlight{};
};
