/*
 * Shows a pop-up and hands the player's answer to the callback given to Show. The callback waits
 * in pending until Answer, exposed by name, records the outcome, hides the pop-up and calls it.
 * Yes and never are kept in the preferences, later only on the instance.
 */
#include "game/ui/RatingPrompt.h"

#include <utility>

#include "engine/core/Transform.h"
#include "game/state/Prefs.h"
#include "library/core/TolvaneTools.h"

using TolvaneLibrary::Core::TolvaneTools;

void RatingPrompt::Awake() {
    instance = engine::Handle<RatingPrompt>(this);
    const engine::Handle<RatingPrompt> self(this);
    ExposeMethod("Answer", [self](const std::string& answer) {
        if (RatingPrompt* p = self.Get()) p->Answer(answer);
    });
}

void RatingPrompt::OnDestroy() {
    // Only the registered prompt clears the slot, so an old one destroyed after its successor's
    // Awake leaves the successor registered.
    if (instance.Get() == this) instance = {};
}

bool RatingPrompt::CanShow() {
    const RatingPrompt* p = Instance();
    return !Prefs().HasKey(answeredKey) && !(p && p->askedLater);
}

void RatingPrompt::Show(Closed onClosed) {
    RatingPrompt* p = Instance();
    if (!p || !p->Popup) {
        if (onClosed) onClosed(UIManager::RatingResult::NativeFailed, "no rating prompt in this scene");
        return;
    }
    p->pending = std::move(onClosed);
    UIManager::ActivateObject(p->Popup.Get(), true);
    if (engine::GameObject* box = p->Box.Get()) {
        engine::Transform* t = box->transform();
        TolvaneTools::BounceFrom0(t, t->localScale() * 1.2f, 0.3f, 0.3f);
    }
}

void RatingPrompt::Answer(const std::string& answer) {
    // Any other text stays Unknown: it closes the pop-up and is reported, but records nothing, so
    // CanShow gives the same result as before.
    UIManager::RatingResult result = UIManager::RatingResult::Unknown;
    if (answer == "yes") result = UIManager::RatingResult::Rated;
    if (answer == "later") result = UIManager::RatingResult::NotNow;
    if (answer == "never") result = UIManager::RatingResult::Never;
    if (result == UIManager::RatingResult::Rated || result == UIManager::RatingResult::Never) {
        Prefs().SetInt(answeredKey, 1);
    }
    if (result == UIManager::RatingResult::NotNow) askedLater = true;
    UIManager::ActivateObject(Popup.Get(), false);
    // Taken first: the handler may ask again.
    Closed done = std::move(pending);
    pending = {};
    if (done) done(result, answer);
}
