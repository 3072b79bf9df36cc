/*
 * Collects resources from a player standing in the trigger until each required line is full, then
 * schedules the unlock. Drop paces the payments, one routine per line. Credit on its way is held
 * in inFlight between TokenLaunched and TokenLanded, and only a landing raises the line's saved
 * amount through UpdateText. checkff then settles full lines and refreshes isFull, which stops new
 * visits from paying.
 */
#include "game/world/PayPoint.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"

void PayPoint::Start() {
    const ResourcesManager* wallet = ResourcesManager::Instance();
    const RessourcesData* data = wallet ? wallet->data.Get() : nullptr;
    for (const RequiredResources& line : requiredResources) {
        RefreshLine(line);
        if (engine::Image* image = line.imageComponent.Get(); image && data) image->sprite = data->GetIcon(line.type);
    }
    Invoke("ReadStoredAmounts", readDelay, [this] { ReadStoredAmounts(); });
}

void PayPoint::RefreshLine(const RequiredResources& line) const {
    if (engine::Text* text = line.amountText.Get())
        text->SetText(std::to_string(line.currentAmount) + "/" + std::to_string(line.requiredAmout));
}

void PayPoint::ReadStoredAmounts() {
    for (size_t i = 0; i < requiredResources.size(); ++i) {
        RequiredResources& line = requiredResources[i];
        const std::string key = LineKey(line.type);
        line.currentAmount = Prefs().GetInt(key, 0);
        OnRead(key, line.currentAmount);
        RefreshLine(line);
        // Checked on load as well, so a line that was stored full gets its tick back and a fully
        // paid point schedules its unlock again.
        checkff(line.type);
    }
}

void PayPoint::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player") || isFull) return;
    // One drop routine per line, also when a second contact of the robot enters.
    StopAllCoroutines();
    for (size_t i = 0; i < requiredResources.size(); ++i) StartCoroutine(Drop(i));
}

void PayPoint::OnTriggerExit(engine::Collider& other) {
    // Tokens already flying still land and credit.
    if (other.CompareTag("Player")) StopAllCoroutines();
}

int PayPoint::InFlight(ResourceType type) const {
    return IsValid(type) ? inFlight[static_cast<size_t>(type)] : 0;
}

// Counts flying credit as paid, so a line is not charged twice: with 50 required, 30 landed and 15
// in flight, 5 are owed.
int PayPoint::Owed(const RequiredResources& line) const {
    return std::max(0, line.requiredAmout - line.currentAmount - InFlight(line.type));
}

void PayPoint::TokenLaunched(ResourceType type, int credit) {
    if (IsValid(type)) inFlight[static_cast<size_t>(type)] += credit;
}

void PayPoint::TokenLanded(ResourceType type, int credit) {
    // The credit leaves inFlight as UpdateText adds it to the line, which keeps Owed unchanged by
    // a landing. checkff comes last because it tests the new amount.
    if (IsValid(type)) inFlight[static_cast<size_t>(type)] = std::max(0, inFlight[static_cast<size_t>(type)] - credit);
    UpdateText(type, credit);
    checkff(type);
}

engine::Routine PayPoint::Drop(size_t lineIndex) {
    // The copy counts the steps down; the real line is credited only through UpdateText. Tokens still
    // flying from an earlier visit count as paid.
    RequiredResources c = requiredResources[lineIndex];
    // Example: 50 required, 30 landed and 5 in flight start the copy at 35, leaving 15 to pay.
    c.currentAmount = std::min(c.requiredAmout, c.currentAmount + InFlight(c.type));
    const ResourcesManager* wallet = ResourcesManager::Instance();
    while (c.requiredAmout > c.currentAmount) {
        // The real line is checked again after each wait, since landings in the meantime may
        // already have covered it.
        if (lineIndex >= requiredResources.size() || Owed(requiredResources[lineIndex]) <= 0) co_return;
        if (c.type == ResourceType::money) {
            const bool carrying = wallet && !wallet->stock.empty();
            // Money goes in steps of moneyStep, but one by one when less than that remains, so the
            // last step cannot overshoot, or while the wallet's stock is not empty.
            const bool single = c.requiredAmout - c.currentAmount < moneyStep || carrying;
            const int step = single ? 1 : moneyStep;
            PayStep(c.type, step, c.pos.Get());
            c.requiredAmout -= step;
            co_await engine::WaitForSeconds(single ? singleStepWait : moneyStepWait);
        } else {
            // A step the wallet cannot cover pays nothing but is counted all the same.
            PayStep(c.type, 1, c.pos.Get());
            c.requiredAmout -= 1;
            co_await engine::WaitForSeconds(otherStepWait);
        }
    }
}

void PayPoint::UpdateText(ResourceType type, int amount) {
    for (RequiredResources& line : requiredResources) {
        if (line.type != type) continue;
        line.currentAmount += amount;
        RefreshLine(line);
        const std::string key = LineKey(type);
        // Stored before OnCredited runs, so that hook finds the saved amount up to date.
        Prefs().SetInt(key, line.currentAmount);
        OnCredited(line, key);
    }
}

void PayPoint::checkff(ResourceType type) {
    for (RequiredResources& line : requiredResources) {
        if (line.type != type || !line.Full()) continue;
        // Cuts off any overshoot before it is saved and shown: a line that is full at 52 of 50
        // becomes 50.
        line.currentAmount = line.requiredAmout;
        Prefs().SetInt(LineKey(type), line.currentAmount);
        engine::Log::Info("SetAmountMax:RequiredResources" + std::string(ToString(type)));
        engine::Log::Info(std::to_string(line.currentAmount));
        for (const RequiredResources& same : requiredResources)
            if (same.type == type) RefreshLine(same);
        if (engine::AudioSource* source = audioS.Get(); source && checkClip) source->PlayOneShot(checkClip.Get());
        if (engine::Image* check = line.CheckIcon.Get()) check->gameObject()->SetActive(true);
    }
    isFull = IsFull();
}

bool PayPoint::IsFull() {
    for (const RequiredResources& line : requiredResources)
        if (!line.Full()) return false;
    // Every later check finds it full too: the unlock is scheduled once.
    if (!unlockScheduled) {
        unlockScheduled = true;
        // A negative onUnlockDelay counts as no delay.
        Invoke("OnunlockEventDelayed", std::max(0.0f, onUnlockDelay), [this] { OnunlockEventDelayed(); });
    }
    return true;
}

void PayPoint::HideParent() {
    if (engine::Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
}
