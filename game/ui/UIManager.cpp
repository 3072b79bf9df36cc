#include "game/ui/UIManager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Transform.h"
#include "game/state/GameManager.h"
#include "game/state/NumberFormat.h"
#include "game/state/Prefs.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/InterfaceHelpers.h"

namespace {

constexpr std::array<std::string_view, UIManager::maxDivisions + 1> suffixes = {
    "", "K", "M", "B", "T", "Q", "Qn", "S", "aa", "bb", "cc", "dd", "ee", "ff", "gg", "hh", "ii", "jj", "kk", "ll"};

void SetActive(const UIManager::Object& obj, bool active) {
    if (engine::GameObject* go = obj.Get()) go->SetActive(active);
}

bool ItemOwned(ItemsManager::CollectableItemType item) { return ItemsManager::isItemUnlocked(item); }

}  // namespace

void UIManager::Awake() {
    MonoSingleton::Awake();
    ExposeUpgradeMethods();
}

void UIManager::Start() {
    if (GameManager* gm = GameManager::Instance()) playerData = gm->playerData;
    CheckIfUpgradesAvailable();
    if (!Prefs().HasKey("firstInit")) Prefs().SetInt("firstInit", 1);
    CheckUnlockableUI(false);
    ListenToNotices();
}

void UIManager::CheckCanvas(engine::GameObject* obj, bool active) {
    if (!obj) return;
    engine::Transform* parent = obj->transform()->parent();
    if (!parent) return;
    engine::GameObject* canvas = parent->gameObject();
    if (canvas->activeSelf() != active) canvas->SetActive(active);
}

void UIManager::ActivateObject(engine::GameObject* obj, bool active) {
    if (!obj) return;
    CheckCanvas(obj, active);
    obj->SetActive(active);
}

void UIManager::OpenCloseMenu(bool activeSelf, bool showHideElements) {
    HapticManager::Haptic(HapticTypes::HeavyImpact);
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->menuSound);
    (void)activeSelf;
    (void)showHideElements;
}

void UIManager::HideObjects(bool isActive) {
    for (const Object& o : ObjectToHide) SetActive(o, isActive);
    if (isActive) CheckUnlockableUI(false);
}

void UIManager::CheckUnlockableUI(bool hide) {
    SetActive(ratQuestButton, ItemOwned(ItemsManager::CollectableItemType::RatPass));
    SetActive(SkillQuestButton, ItemOwned(ItemsManager::CollectableItemType::Skill));
    if (hide) {
        SetActive(ratQuestButton, false);
        SetActive(SkillQuestButton, false);
    }
}

void UIManager::ObjectActivation(bool hide) {
    HideObjects(hide);
    if (Prefs().HasKey("MissionUnlock")) ActivateObject(Mission.Get(), hide);
}

std::string_view UIManager::Suffix(int divisions) {
    if (divisions < 0) return suffixes.front();
    return suffixes[static_cast<size_t>(std::min(divisions, maxDivisions))];
}

std::string UIManager::ConvertValue(float value, std::string_view F, std::string_view firstDecimal) {
    // NaN and infinities would otherwise run all 19 divisions and read "NaNll".
    if (!std::isfinite(value)) return FloatText(value);
    if (value < 1000.0f) return FormatNumber(value, firstDecimal);
    int n = 0;
    float x = value;
    while (n < maxDivisions) {
        x = x / 1000.0f;
        ++n;
        if (x < 1000.0f) break;
    }
    return FormatNumber(x, F) + std::string(Suffix(n));
}
