#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Graphic.h"

namespace hoplark {

// Texts of the SDK's panels by key. The game hands over its string tables so the panels follow its
// language; without them they read in English.
class HLPanelTexts {
public:
    struct Source {
        std::function<std::string(const std::string& key)> text;
        std::function<std::string()> language;  // looked at while a panel is up, to follow a change
    };
    static void SetSource(Source source);
    static std::string Get(const std::string& key);
    // The text with "{0}" replaced by the argument.
    static std::string Get(const std::string& key, const std::string& arg);
    static std::string Language();
    static const std::vector<std::string>& Keys();
};

// The root of one panel: keeps its canvas fitted to the smaller side of the screen and its labels in
// the game's language.
class HLServicePanel : public engine::MonoBehaviour {
public:
    // The card is 900 units square; the canvas shows this many units along the screen's smaller side.
    static constexpr float kReferenceSide = 1000;

    void Update() override;
    void Fit();
    void Label(engine::Text* text, std::string key, std::string arg = {});
    void Relabel();

private:
    struct Entry {
        engine::Handle<engine::Text> text;
        std::string key, arg;
    };
    std::vector<Entry> labels;
    std::string language;
};

// The full-screen panels of the SDK and its local stand-ins: a rewarded "ad" with a countdown, the
// store's purchase dialog, the publisher's consent screen and one-button notices. Each is a root
// object with an overlay canvas drawn above the game that survives scene loads; each answers once
// and then destroys itself.
class HLServicePanels {
public:
    // True when a window shows the interface (not headless, and the interface system runs).
    static bool CanShow(engine::Runtime& rt);

    // Closing before the countdown ends gives false; after it, true.
    static engine::GameObject* ShowRewardedAd(engine::Runtime& rt, const std::string& placement, float countdownSeconds,
                                              std::function<void(bool earned)> onClose);
    static engine::GameObject* ShowPurchaseDialog(engine::Runtime& rt, const std::string& title, const std::string& price,
                                                  std::function<void(bool confirmed)> onAnswer);
    static engine::GameObject* ShowConsentScreen(engine::Runtime& rt,
                                                 std::function<void(bool ads, bool analytics)> onAnswer);
    // A title, a body (its key and the argument for "{0}") and an OK button.
    static engine::GameObject* ShowNotice(engine::Runtime& rt, const std::string& name, const std::string& titleKey,
                                          const std::string& bodyKey, const std::string& bodyArg,
                                          std::function<void()> onClose);
    // A title (not translated), rows of small left-aligned text for the caller to fill, and a close button.
    static engine::GameObject* ShowList(engine::Runtime& rt, const std::string& name, const std::string& title, int rows,
                                        std::vector<engine::Text*>& rowTexts, std::function<void()> onClose);
};

// Counts the ad down and opens its close button's reward.
class HLRewardedAdPanel : public HLServicePanel {
public:
    float remaining = 0;
    bool answered = false;
    std::function<void(bool)> onClose;
    void Update() override;
    void Close();
};

}  // namespace hoplark
