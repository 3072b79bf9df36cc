#pragma once
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/UIManager.h"

// The rating prompt of the platform, played by a pop-up of our own: the desktop has no store prompt.
// It asks "Yes / Later / Never" and reports the answer as the platform's package would. It asks no
// more once answered Yes or Never, and not again in a run after Later.
class RatingPrompt : public engine::MonoBehaviour {
public:
    using Closed = std::function<void(UIManager::RatingResult, const std::string&)>;
    static constexpr const char* answeredKey = "RatePromptAnswered";

    engine::Handle<engine::GameObject> Popup;  // on a canvas of its own
    engine::Handle<engine::GameObject> Box;    // bounced in when shown

    template <class V>
    void Reflect(V& v) {
        v("Popup", Popup);
        v("Box", Box);
    }

    static RatingPrompt* Instance() { return instance.Get(); }
    void Awake() override;
    void OnDestroy() override;

    // Whether a prompt may be shown now.
    static bool CanShow();
    // Shows the prompt; `onClosed` gets the answer. Without a prompt in the scene it fails at once.
    static void Show(Closed onClosed);
    // The buttons' handler: "yes", "later" or "never".
    void Answer(const std::string& answer);

private:
    Closed pending;
    bool askedLater = false;
    static inline engine::Handle<RatingPrompt> instance;
};
