#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

// The HUD's mission button: unfolds the panel of chain lines, sized by how many lines are shown.
class QuestButton : public engine::MonoBehaviour {
public:
    engine::Vector2 targetSizeButton{0, 0};
    std::vector<engine::Vector2> targetSizePanel;  // by the number of shown lines minus one
    float duration = 2;
    engine::Vector2 startSizeButton{0, 0}, startSizePanel{0, 0};
    bool isOpen = false;
    engine::Handle<engine::Button> ButtonQuest;
    engine::Handle<engine::RectTransform> Panel, Arrow, QuestText;

    template <class V>
    void Reflect(V& v) {
        v("targetSizeButton", targetSizeButton);
        v("targetSizePanel", targetSizePanel);
        v("duration", duration);
        v("startSizeButton", startSizeButton);
        v("startSizePanel", startSizePanel);
        v("isOpen", isOpen);
        v("ButtonQuest", ButtonQuest);
        v("Panel", Panel);
        v("Arrow", Arrow);
        v("QuestText", QuestText);
    }

    static constexpr float openArrow = 90, closedArrow = 270;
    static constexpr float openTextScale = 1.5f;

    void Start() override;
    void OpenCloseMenu();

private:
    void Resize(engine::RectTransform* rect, engine::Vector2 target, bool open);
    int pending = 0;  // resizes still running; the button waits for them
};
