/*
 * Runs a timed pickup that offers a randomly chosen ad power-up. Start launches two parallel
 * interpolations, one for the seconds shown by Update and one for the ring, whose end spawns the
 * burst and destroys the object. Touching the player first opens the offer and destroys it without
 * the burst.
 */
#include "game/play/PowerUpObject.h"

#include "engine/content/SceneBuilder.h"
#include "engine/core/Runtime.h"
#include "engine/scene/physics/Collider.h"
#include "game/state/NumberFormat.h"
#include "library/core/RoutineHost.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::RoutineHost;
using TolvaneLibrary::Core::TolvaneTools;

void PowerUpObject::Start() {
    // Relies on the three power-up values being consecutive in AdsType, starting at powerUpDamage.
    adsType = static_cast<AdsManager::AdsType>(static_cast<int>(AdsManager::AdsType::powerUpDamage) +
                                               runtime().random().Range(0, 3));
    timer = timeDuration;
    // The callbacks hold a handle, not `this`, so one that runs after destruction finds null.
    const engine::Handle<PowerUpObject> self(this);
    countdown = TolvaneTools::Interp(
        [self](float v) {
            if (PowerUpObject* p = self.Get()) p->timer = v;
        },
        timeDuration, 0, timeDuration);
    ring = TolvaneTools::Interp(
        [self](float v) {
            if (PowerUpObject* p = self.Get())
                if (engine::Image* fill = p->fillAmount.Get()) fill->fillAmount = v;
        },
        1, 0, timeDuration, 0, {}, [self] {
            PowerUpObject* p = self.Get();
            if (!p) return;
            if (!p->burstEffect.empty())
                engine::Instantiate(p->burstEffect, p->transform()->position(), engine::Math::Identity());
            p->runtime().Destroy(p->gameObject());
        });
}

void PowerUpObject::Update() {
    if (engine::Text* label = timeLeft.Get()) label->SetText(FormatNumber(timer, "f1") + "s");
}

void PowerUpObject::OnTriggerEnter(engine::Collider& other) {
    // The pending check keeps a second contact before the actual removal from opening the offer
    // twice.
    if (!other.CompareTag("Player") || gameObject()->IsDestroyPending()) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->PowerUpAds(adsType);
    runtime().Destroy(gameObject());
}

void PowerUpObject::OnDestroy() {
    RoutineHost::StopOne(countdown);
    RoutineHost::StopOne(ring);
}
