/*
 * Shows one resource's amount and, for a special kind, decides from stored presence keys whether
 * its counter and add button appear. Awake caches the component handles and Start sets the icon.
 * OnEnable schedules Subscribe after a short delay; Subscribe listens to the wallet, draws once
 * and hooks up the add button. From then on currency changes arrive through UpdateUI, until
 * OnDisable drops both subscriptions.
 */
#include "game/ui/ResourceObjectUI.h"

#include <array>
#include <string>

#include "game/state/Prefs.h"
#include "game/state/ResourcesManager.h"
#include "game/ui/UIManager.h"
#include "library/core/BehaviourExtensions.h"

using TolvaneLibrary::Core::BehaviourExtensions;

namespace {

// The two presence keys per kind, built once: every currency change asks them of every special counter.
struct MarkKeys {
    std::array<std::string, ResourceTypeCount> unlocked, needed;
};

const MarkKeys& Keys() {
    // Allocated on the first call and not freed, so the returned reference stays valid even while
    // the program shuts down.
    static const auto* keys = [] {
        auto* k = new MarkKeys();
        for (int i = 0; i < ResourceTypeCount; ++i) {
            const auto name = ToString(static_cast<ResourceType>(i));
            k->unlocked[static_cast<size_t>(i)] = PrefKey("resourceUnlocked", name);
            k->needed[static_cast<size_t>(i)] = PrefKey("resourceNeeded", name);
        }
        return k;
    }();
    return *keys;
}

}  // namespace

void ResourceObjectUI::Awake() {
    group = GetComponent<engine::CanvasGroup>();
    layout = GetComponent<engine::LayoutElement>();
    if (engine::GameObject* add = ButtonAdd.Get()) addButton = add->GetComponent<engine::Button>();
}

void ResourceObjectUI::Start() {
    const ResourcesManager* wallet = ResourcesManager::Instance();
    const RessourcesData* data = wallet ? wallet->data.Get() : nullptr;
    if (engine::Image* image = resourceIcon.Get(); image && data) image->sprite = data->GetIcon(resourceType);
}

void ResourceObjectUI::OnEnable() {
    BehaviourExtensions::Invoke(this, [this] { Subscribe(); }, subscribeDelay);
}

void ResourceObjectUI::Subscribe() {
    // An id of 0 means not subscribed, so running this again does not register a second listener.
    if (ResourcesManager* wallet = ResourcesManager::Instance(); wallet && currencySubscription == 0)
        currencySubscription = wallet->OnCurrencyChange.Subscribe(*this, [this](ResourceType t) { UpdateUI(t); });
    // Changes made before the listener existed were missed, so the counter is drawn once from the
    // current stock.
    UpdateUI(resourceType);
    if (engine::Button* add = addButton.Get(); add && addSubscription == 0)
        addSubscription = add->onClick.AddListener(*this, [this] { OpenIAPMenu(resourceType); });
}

void ResourceObjectUI::OnDisable() {
    if (ResourcesManager* wallet = ResourcesManager::Instance(); wallet && currencySubscription != 0)
        wallet->OnCurrencyChange.Unsubscribe(currencySubscription);
    // Cleared even when the wallet is already gone; a leftover id would keep Subscribe from
    // registering after the next enable.
    currencySubscription = 0;
    if (engine::Button* add = addButton.Get(); add && addSubscription != 0) add->onClick.RemoveListener(addSubscription);
    addSubscription = 0;
}

void ResourceObjectUI::UpdateUI(ResourceType type) {
    if (type == resourceType) {
        const ResourcesManager* wallet = ResourcesManager::Instance();
        const RessourcesData* data = wallet ? wallet->data.Get() : nullptr;
        const float amount = data ? data->AvailableAmount(resourceType) : 0.0f;
        if (engine::Text* text = resourceText.Get()) text->SetText(UIManager::ConvertValue(amount, "F2", "F0"));
        if (hideIfNull) Show(amount > 0);
    }
    // Reached for a change of any kind, not just this counter's own, so the presence keys are
    // asked again each time.
    if (!isSpecialResource() || !IsValid(resourceType)) return;
    const auto index = static_cast<size_t>(resourceType);
    const bool obtained = Prefs().HasKey(Keys().unlocked[index]);
    if (engine::GameObject* add = ButtonAdd.Get()) add->SetActive(obtained);
    // Runs after the hideIfNull test and overrides it: a special resource with amount 0 that is
    // already obtained is hidden above and shown again here.
    if (hideObject) Show(obtained || Prefs().HasKey(Keys().needed[index]));
}

void ResourceObjectUI::OpenIAPMenu(ResourceType) {
    UIManager* hub = UIManager::Instance();
    if (!hub) return;
    if (isSpecialResource())
        hub->ActivateIAPMenuSpecific(true, fragmentPanel);
    else
        hub->ActivateIAPMenu(true);
}

void ResourceObjectUI::Show(bool on) {
    // Hiding uses transparency and the layout flag instead of deactivating the object, so the
    // component keeps its subscription and a later change can bring the counter back.
    if (engine::CanvasGroup* g = group.Get()) g->SetAlpha(on ? 1.0f : 0.0f);
    if (engine::LayoutElement* l = layout.Get()) l->SetIgnoreLayout(!on);
}

bool ResourceObjectUI::IsShown() const {
    const engine::CanvasGroup* g = group.Get();
    return !g || g->alpha() > 0;
}
