/*
 * Builds full-screen panels in code and hands the player's answer to a callback. Each Show
 * function calls Backdrop for a root, a dimmed layer and a card, fills the card with texts and
 * buttons, and returns the root object. Labels registered with a panel keep their text key, so the
 * panel's Update can look them up again when the reported language changes. The text source is one
 * static guarded by a mutex and shared by the panels. Questions, notices and lists answer through
 * Once, while the rewarded ad uses its own answered flag and Close.
 */
#include "hoplark/services/HLServicePanels.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>

#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "hoplark/services/HLServicesConfig.h"

namespace hoplark {
namespace {

using engine::GameObject;
using engine::Vector2;

// The fallback table, used when no text source is set. Its keys also form the list that Keys()
// returns, so a text added here shows up there too.
const std::map<std::string, std::string>& EnglishTexts() {
    static const std::map<std::string, std::string> texts = {
        {"HL_CONSENT_TITLE", "Your privacy"},
        {"HL_CONSENT_BODY", "May we use data about how you play to choose the ads you see and to improve the game?\n"
                            "Your answer is kept on this device."},
        {"HL_CONSENT_ACCEPT", "Accept"},
        {"HL_CONSENT_REFUSE", "Only what is needed"},
        {"HL_AD_TITLE", "Rewarded video"},
        {"HL_AD_COUNTDOWN", "Reward in {0}"},
        {"HL_AD_EARNED", "Reward earned!"},
        {"HL_AD_SKIP", "Skip"},
        {"HL_AD_CLOSE", "Close"},
        {"HL_PURCHASE_TITLE", "Confirm purchase"},
        {"HL_PURCHASE_BUY", "Buy"},
        {"HL_PURCHASE_CANCEL", "Cancel"},
        {"HL_NO_INTERNET_TITLE", "No internet connection"},
        {"HL_NO_INTERNET_BODY", "The game could not reach the internet. Check your connection."},
        {"HL_UPDATE_TITLE", "Update available"},
        {"HL_UPDATE_BODY", "Version {0} of the game is available in the store."},
        {"HL_OK", "OK"},
    };
    return texts;
}

struct TextState {
    std::mutex mutex;
    HLPanelTexts::Source source;
};

// Built on first use, so SetSource also works when called during another file's static
// initialisation.
TextState& Texts() {
    static TextState s;
    return s;
}

GameObject* Widget(engine::Runtime& rt, const std::string& name, GameObject* parent, Vector2 size, Vector2 pos) {
    GameObject* go = rt.CreateGameObject(name, parent->transform());
    auto* r = go->AddComponent<engine::RectTransform>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
    return go;
}

engine::Text* Label(engine::Runtime& rt, const std::string& name, GameObject* parent, const std::string& text,
                    float fontSize, Vector2 size, Vector2 pos) {
    auto* t = Widget(rt, name, parent, size, pos)->AddComponent<engine::Text>();
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->SetRichText(false);  // names and prices come from data, never markup
    // A button's label covers the full 360 by 110 units of the button, so it must not take the
    // pointer from the image under it.
    t->SetRaycastTarget(false);
    return t;
}

engine::Button* MakeButton(engine::Runtime& rt, HLServicePanel& panel, const std::string& name, GameObject* parent,
                           const std::string& key, Vector2 pos, engine::Color color) {
    GameObject* go = Widget(rt, name, parent, {360, 110}, pos);
    go->AddComponent<engine::Image>()->color = color;
    engine::Text* label = Label(rt, "Label", go, "", 40, {360, 110}, {0, 0});
    label->color = {1, 1, 1, 1};
    // The text was created empty; registering it here writes the translated text and keeps it up
    // to date.
    panel.Label(label, key);
    return go->AddComponent<engine::Button>();
}

// A root with an overlay canvas above everything, a dimmed backdrop that takes every click, and a
// centred card. It outlives scene loads: an unanswered question must stay until it is answered.
template <class TPanel>
TPanel* Backdrop(engine::Runtime& rt, const std::string& name, GameObject*& card) {
    GameObject* root = rt.CreateGameObject(name);
    root->AddComponent<engine::RectTransform>();
    auto* canvas = root->AddComponent<engine::Canvas>();
    canvas->sortingOrder = 32000;
    canvas->uiScaleMode = engine::CanvasScaleMode::ScaleWithScreenSize;
    GameObject* dim = Widget(rt, "Backdrop", root, {0, 0}, {0, 0});
    auto* dr = engine::RectOf(dim);
    // Anchors at opposite corners with a zero size delta stretch the backdrop over the whole
    // canvas at any resolution.
    dr->SetAnchorMin({0, 0});
    dr->SetAnchorMax({1, 1});
    dim->AddComponent<engine::Image>()->color = {0, 0, 0, 0.85f};
    card = Widget(rt, "Panel", root, {900, 900}, {0, 0});
    card->AddComponent<engine::Image>()->color = {0.16f, 0.18f, 0.22f, 1};
    rt.DontDestroyOnLoad(root);
    auto* panel = root->AddComponent<TPanel>();
    // Fitted at once, so the scale is set before the first Update. The canvas must already be on
    // the root, because Fit does nothing without one.
    panel->Fit();
    return panel;
}

}  // namespace

// Replaces both functions under one lock; an empty Source brings the English texts back. Labels
// already on screen are rewritten by Update only when the reported language differs from the
// stored one.
void HLPanelTexts::SetSource(Source source) {
    std::lock_guard lock(Texts().mutex);
    Texts().source = std::move(source);
}

std::string HLPanelTexts::Get(const std::string& key) {
    std::function<std::string(const std::string&)> text;
    {
        // The function is copied under the lock and called after it is released, so a source that
        // itself calls HLPanelTexts does not deadlock on this non-recursive mutex.
        std::lock_guard lock(Texts().mutex);
        text = Texts().source.text;
    }
    // A source's answer is used as it is, with no fall back to English for a key it lacks.
    if (text) return text(key);
    const auto it = EnglishTexts().find(key);
    // An unknown key is returned as its own text, which makes a missing entry visible on screen.
    return it == EnglishTexts().end() ? key : it->second;
}

std::string HLPanelTexts::Get(const std::string& key, const std::string& arg) {
    std::string s = Get(key);
    // Only the first "{0}" is replaced, and 3 is its length: "Reward in {0}" with "5" gives
    // "Reward in 5". A text without the marker is returned unchanged and the argument is dropped.
    if (const auto at = s.find("{0}"); at != std::string::npos) s.replace(at, 3, arg);
    return s;
}

std::string HLPanelTexts::Language() {
    std::function<std::string()> language;
    {
        std::lock_guard lock(Texts().mutex);
        language = Texts().source.language;
    }
    return language ? language() : "en";
}

const std::vector<std::string>& HLPanelTexts::Keys() {
    // Filled once from the English table, in the map's sorted key order rather than the order
    // written above.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& [key, text] : EnglishTexts()) k.push_back(key);
        return k;
    }();
    return keys;
}

// Match 1 scales by height and 0 by width. At 1920x1080 the height counts, so the scale is 1080 /
// 1000 = 1.08 and the 900-unit card takes 972 pixels; at 1080x1920 the width gives the same
// result. A square screen matches the width.
void HLServicePanel::Fit() {
    auto* canvas = GetComponent<engine::Canvas>();
    if (!canvas) return;
    canvas->referenceResolution = {kReferenceSide, kReferenceSide};
    const Vector2 screen = canvas->pixelSize();
    // Matching the smaller side keeps the whole card on screen in portrait and landscape alike.
    const float match = screen.x > screen.y ? 1.f : 0.f;
    if (canvas->matchWidthOrHeight != match) canvas->matchWidthOrHeight = match;
}

// Registers a text so that it follows the language, and writes it at once. The handle lets Relabel
// skip a text that has been destroyed since.
void HLServicePanel::Label(engine::Text* text, std::string key, std::string arg) {
    labels.push_back({engine::Handle<engine::Text>(text), std::move(key), std::move(arg)});
    // Read back from the stored entry, because key and arg have just been moved from.
    text->SetText(HLPanelTexts::Get(labels.back().key, labels.back().arg));
    language = HLPanelTexts::Language();
}

void HLServicePanel::Relabel() {
    for (const Entry& e : labels)
        if (e.text) e.text->SetText(HLPanelTexts::Get(e.key, e.arg));
}

void HLServicePanel::Update() {
    Fit();
    // Without registered labels the language function is not called at all.
    if (labels.empty()) return;
    std::string now = HLPanelTexts::Language();
    if (now == language) return;
    language = std::move(now);
    Relabel();
}

// Headless is true until SetHeadless(false) is called, so this gives false before then. The Show
// functions do not make this check themselves, so callers need to ask first.
bool HLServicePanels::CanShow(engine::Runtime& rt) { return !HLServicesConfig::Headless() && engine::UiSystem::Of(rt); }

void HLRewardedAdPanel::Update() {
    // The override hides the base Update, which must still run to fit the canvas and follow the
    // language.
    HLServicePanel::Update();
    if (answered) return;
    // Unscaled time keeps the countdown running while the game's time scale is zero. The clamp
    // stops it at exactly 0, the value that counts as earned.
    remaining = std::max(0.f, remaining - engine::Time::unscaledDeltaTime());
    // The widgets are found by name on each update, so "Panel", "Countdown" and "Close/Label" must
    // match the names given in Backdrop and ShowRewardedAd.
    GameObject* card = transform()->Find("Panel") ? transform()->Find("Panel")->gameObject() : nullptr;
    if (!card) return;
    // Seconds are rounded up: 4.2 left shows 5 and 0.3 shows 1, so the display never reads 0
    // before the earned text replaces it.
    if (auto* t = card->transform()->Find("Countdown"); t && t->gameObject()->GetComponent<engine::Text>())
        t->gameObject()->GetComponent<engine::Text>()->SetText(
            remaining > 0 ? HLPanelTexts::Get("HL_AD_COUNTDOWN", std::to_string(static_cast<int>(std::ceil(remaining))))
                          : HLPanelTexts::Get("HL_AD_EARNED"));
    if (auto* t = card->transform()->Find("Close/Label"); t && t->gameObject()->GetComponent<engine::Text>())
        t->gameObject()->GetComponent<engine::Text>()->SetText(HLPanelTexts::Get(remaining > 0 ? "HL_AD_SKIP" : "HL_AD_CLOSE"));
}

// The flag is set first, so a second press does nothing. The result and the callback are taken
// into locals before Destroy, and the callback runs last, so it no longer depends on this
// component and may open another panel.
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
    auto* panel = Backdrop<HLRewardedAdPanel>(rt, "HLRewardedAdPanel", card);
    panel->Label(Label(rt, "Title", card, "", 56, {860, 120}, {0, 300}), "HL_AD_TITLE");
    Label(rt, "Placement", card, placement, 36, {860, 80}, {0, 190});
    Label(rt, "Countdown", card, "", 64, {860, 160}, {0, 20});
    panel->remaining = countdownSeconds;
    panel->onClose = std::move(onClose);
    // The listener holds a handle, not a raw pointer, so a click that arrives after the panel is
    // gone is ignored.
    engine::Handle<HLRewardedAdPanel> h(panel);
    // The close label changes with the countdown, so the panel writes it itself.
    GameObject* close = Widget(rt, "Close", card, {360, 110}, {0, -300});
    close->AddComponent<engine::Image>()->color = {0.35f, 0.35f, 0.4f, 1};
    Label(rt, "Label", close, "", 40, {360, 110}, {0, 0})->color = {1, 1, 1, 1};
    close->AddComponent<engine::Button>()->onClick.AddListener([h] {
        if (h) h->Close();
    });
    // Fills in the countdown and close texts before the panel is first shown, so remaining must be
    // set by now. It also takes off one frame: 5 seconds less 0.016 still shows 5. A countdown of
    // zero or less reads as earned straight away.
    panel->Update();
    return panel->gameObject();
}

namespace {

// Runs the answer once, whichever button is pressed first, and takes the panel away.
template <class... A>
std::function<void(A...)> Once(GameObject* root, std::function<void(A...)> answer) {
    struct State {
        std::function<void(A...)> fn;
        bool answered = false;
    };
    // std::function copies what it holds, so the flag and the callback live in shared state. The
    // copies captured by the Yes and No listeners thus see the same answer.
    auto state = std::make_shared<State>(State{std::move(answer)});
    engine::Handle<GameObject> h(root);
    return [state, h](A... value) {
        if (state->answered) return;
        state->answered = true;
        // The callback is moved out and the root destroyed before the call, so the answer may
        // safely open the next panel. An empty callback still closes the panel.
        auto fn = std::move(state->fn);
        if (h) engine::Destroy(h.Get());
        if (fn) fn(value...);
    };
}

// Two buttons; the first press answers, the panel goes away.
GameObject* Question(engine::Runtime& rt, const std::string& name, const std::string& titleKey,
                     const std::string& body, bool bodyIsKey, const std::string& yesKey, const std::string& noKey,
                     std::function<void(bool)> answer) {
    GameObject* card = nullptr;
    auto* panel = Backdrop<HLServicePanel>(rt, name, card);
    panel->Label(Label(rt, "Title", card, "", 52, {860, 120}, {0, 320}), titleKey);
    engine::Text* bodyText = Label(rt, "Body", card, body, 36, {820, 360}, {0, 80});
    // A key is registered and replaces the raw text just written; a literal body stays as given
    // and does not change with the language.
    if (bodyIsKey) panel->Label(bodyText, body);
    const auto press = Once(panel->gameObject(), std::move(answer));
    MakeButton(rt, *panel, "Yes", card, yesKey, {0, -190}, {0.15f, 0.6f, 0.3f, 1})->onClick.AddListener([press] {
        press(true);
    });
    MakeButton(rt, *panel, "No", card, noKey, {0, -330}, {0.45f, 0.2f, 0.2f, 1})->onClick.AddListener([press] {
        press(false);
    });
    return panel->gameObject();
}

}  // namespace

// Title and price are joined into a literal body of two lines, since they are data and not text
// keys. Only the heading and the two buttons are translated.
GameObject* HLServicePanels::ShowPurchaseDialog(engine::Runtime& rt, const std::string& title, const std::string& price,
                                                std::function<void(bool)> onAnswer) {
    return Question(rt, "HLPurchaseDialog", "HL_PURCHASE_TITLE", title + "\n" + price, false, "HL_PURCHASE_BUY",
                    "HL_PURCHASE_CANCEL", std::move(onAnswer));
}

// One choice answers both questions: accepting calls onAnswer(true, true) and refusing calls
// onAnswer(false, false).
GameObject* HLServicePanels::ShowConsentScreen(engine::Runtime& rt, std::function<void(bool, bool)> onAnswer) {
    return Question(rt, "HLConsentScreen", "HL_CONSENT_TITLE", "HL_CONSENT_BODY", true, "HL_CONSENT_ACCEPT",
                    "HL_CONSENT_REFUSE", [fn = std::move(onAnswer)](bool accept) { fn(accept, accept); });
}

GameObject* HLServicePanels::ShowNotice(engine::Runtime& rt, const std::string& name, const std::string& titleKey,
                                        const std::string& bodyKey, const std::string& bodyArg,
                                        std::function<void()> onClose) {
    GameObject* card = nullptr;
    auto* panel = Backdrop<HLServicePanel>(rt, name, card);
    panel->Label(Label(rt, "Title", card, "", 52, {860, 120}, {0, 260}), titleKey);
    // The argument is stored with the key, so a language change puts it into the new text again.
    panel->Label(Label(rt, "Body", card, "", 36, {820, 300}, {0, 40}), bodyKey, bodyArg);
    const auto press = Once(panel->gameObject(), std::move(onClose));
    MakeButton(rt, *panel, "Ok", card, "HL_OK", {0, -280}, {0.15f, 0.6f, 0.3f, 1})->onClick.AddListener([press] {
        press();
    });
    return panel->gameObject();
}

// Fills rowTexts with one pointer per row, top to bottom. The texts belong to the panel, so the
// caller must stop using the pointers once it closes.
GameObject* HLServicePanels::ShowList(engine::Runtime& rt, const std::string& name, const std::string& title, int rows,
                                      std::vector<engine::Text*>& rowTexts, std::function<void()> onClose) {
    GameObject* card = nullptr;
    auto* panel = Backdrop<HLServicePanel>(rt, name, card);
    Label(rt, "Title", card, title, 44, {860, 80}, {0, 395});
    // Rows share the space between the title and the button.
    const float rowHeight = std::min(32.f, 660.f / static_cast<float>(std::max(rows, 1)));
    rowTexts.clear();
    for (int i = 0; i < rows; ++i) {
        engine::Text* row = Label(rt, "Row" + std::to_string(i), card, "", rowHeight * 0.75f, {840, rowHeight},
                                  {0, 340 - rowHeight * (static_cast<float>(i) + 0.5f)});
        row->alignment = engine::TextAnchor::MiddleLeft;
        rowTexts.push_back(row);
    }
    const auto press = Once(panel->gameObject(), std::move(onClose));
    MakeButton(rt, *panel, "Close", card, "HL_AD_CLOSE", {0, -390}, {0.35f, 0.35f, 0.4f, 1})->onClick.AddListener([press] {
        press();
    });
    return panel->gameObject();
}

}  // namespace hoplark
