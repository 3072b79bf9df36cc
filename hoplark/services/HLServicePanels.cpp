#include "hoplark/services/HLServicePanels.h"

#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "hoplark/services/HLServicesConfig.h"

namespace hoplark {
namespace {

using engine::GameObject;
using engine::Vector2;

GameObject* Widget(engine::Runtime& rt, const std::string& name, GameObject* parent, Vector2 size, Vector2 pos) {
    GameObject* go = rt.CreateGameObject(name, parent->transform());
    auto* r = go->AddComponent<engine::RectTransform>();
    r->sizeDelta = size;
    r->anchoredPosition = pos;
    return go;
}

engine::Text* Label(engine::Runtime& rt, const std::string& name, GameObject* parent, const std::string& text,
                    float fontSize, Vector2 size, Vector2 pos) {
    auto* t = Widget(rt, name, parent, size, pos)->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->richText = false;  // names and prices come from data, never markup
    t->raycastTarget = false;
    return t;
}

engine::Button* MakeButton(engine::Runtime& rt, const std::string& name, GameObject* parent, const std::string& text,
                           Vector2 pos, engine::Color color) {
    GameObject* go = Widget(rt, name, parent, {360, 110}, pos);
    go->AddComponent<engine::Image>()->color = color;
    Label(rt, "Label", go, text, 40, {360, 110}, {0, 0})->color = {1, 1, 1, 1};
    return go->AddComponent<engine::Button>();
}

// A root with an overlay canvas above everything, a dimmed backdrop that takes every click, and a
// centred card.
GameObject* Backdrop(engine::Runtime& rt, const std::string& name, GameObject*& card) {
    GameObject* root = rt.CreateGameObject(name);
    root->AddComponent<engine::RectTransform>();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 32000;
    canvas->uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    GameObject* dim = Widget(rt, "Backdrop", root, {0, 0}, {0, 0});
    auto* dr = engine::RectOf(dim);
    dr->anchorMin = {0, 0};
    dr->anchorMax = {1, 1};
    dim->AddComponent<engine::Image>()->color = {0, 0, 0, 0.85f};
    card = Widget(rt, "Panel", root, {900, 900}, {0, 0});
    card->AddComponent<engine::Image>()->color = {0.16f, 0.18f, 0.22f, 1};
    return root;
}

}  // namespace

bool HLServicePanels::CanShow(engine::Runtime& rt) { return !HLServicesConfig::Headless() && engine::UiSystem::Of(rt); }

void HLRewardedAdPanel::Update() {
    if (answered) return;
    remaining = std::max(0.f, remaining - engine::Time::unscaledDeltaTime());
    GameObject* card = transform()->Find("Panel") ? transform()->Find("Panel")->gameObject() : nullptr;
    if (!card) return;
    if (auto* t = card->transform()->Find("Countdown"); t && t->gameObject()->GetComponent<engine::Text>())
        t->gameObject()->GetComponent<engine::Text>()->text =
            remaining > 0 ? "Reward in " + std::to_string(static_cast<int>(std::ceil(remaining))) : "Reward earned!";
    if (auto* t = card->transform()->Find("Close/Label"); t && t->gameObject()->GetComponent<engine::Text>())
        t->gameObject()->GetComponent<engine::Text>()->text = remaining > 0 ? "Skip" : "Close";
}

void HLRewardedAdPanel::Close() {
    if (answered) return;
    answered = true;
    const bool earned = remaining <= 0;
    auto fn = std::move(onClose);
    engine::Destroy(gameObject());
    if (fn) fn(earned);
}

GameObject* HLServicePanels::ShowRewardedAd(engine::Runtime& rt, const std::string& placement, float countdownSeconds,
                                            std::function<void(bool)> onClose) {
    GameObject* card = nullptr;
    GameObject* root = Backdrop(rt, "HLRewardedAdPanel", card);
    Label(rt, "Title", card, "Rewarded video", 56, {860, 120}, {0, 300});
    Label(rt, "Placement", card, placement, 36, {860, 80}, {0, 190});
    Label(rt, "Countdown", card, "", 64, {860, 160}, {0, 20});
    auto* panel = root->AddComponent<HLRewardedAdPanel>();
    panel->remaining = countdownSeconds;
    panel->onClose = std::move(onClose);
    engine::Handle<HLRewardedAdPanel> h(panel);
    MakeButton(rt, "Close", card, "Skip", {0, -300}, {0.35f, 0.35f, 0.4f, 1})->onClick.AddListener([h] {
        if (h) h->Close();
    });
    panel->Update();
    return root;
}

namespace {

// Two buttons; the first press answers, the panel goes away.
GameObject* Question(engine::Runtime& rt, const std::string& name, const std::string& title, const std::string& body,
                     const std::string& yes, const std::string& no, std::function<void(bool)> answer) {
    GameObject* card = nullptr;
    GameObject* root = Backdrop(rt, name, card);
    Label(rt, "Title", card, title, 52, {860, 120}, {0, 320});
    Label(rt, "Body", card, body, 36, {820, 360}, {0, 80});
    auto once = std::make_shared<std::function<void(bool)>>(std::move(answer));
    engine::Handle<GameObject> h(root);
    const auto press = [once, h](bool value) {
        if (!*once) return;
        auto fn = std::move(*once);
        *once = nullptr;
        if (h) engine::Destroy(h.Get());
        fn(value);
    };
    MakeButton(rt, "Yes", card, yes, {0, -190}, {0.15f, 0.6f, 0.3f, 1})->onClick.AddListener([press] { press(true); });
    MakeButton(rt, "No", card, no, {0, -330}, {0.45f, 0.2f, 0.2f, 1})->onClick.AddListener([press] { press(false); });
    return root;
}

}  // namespace

GameObject* HLServicePanels::ShowPurchaseDialog(engine::Runtime& rt, const std::string& title, const std::string& price,
                                                std::function<void(bool)> onAnswer) {
    return Question(rt, "HLPurchaseDialog", "Confirm purchase", title + "\n" + price, "Buy", "Cancel", std::move(onAnswer));
}

GameObject* HLServicePanels::ShowConsentScreen(engine::Runtime& rt, std::function<void(bool, bool)> onAnswer) {
    return Question(rt, "HLConsentScreen", "Your privacy",
                    "We use your data to show you relevant ads and to improve the game.\nYou can change your mind in the settings.",
                    "Accept", "Only what is needed", [fn = std::move(onAnswer)](bool accept) { fn(accept, accept); });
}

}  // namespace hoplark
