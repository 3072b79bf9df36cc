#pragma once
#include <vector>

#include "engine/content/EventList.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

// The toggle of the HUD's mission panel: opens and closes it by resizing, turning its arrow, and keeps
// the open state across restarts.
class RessourcesButton : public engine::MonoBehaviour {
public:
    engine::EventList<> OnOpen, OnClose;
    engine::Vector2 targetSizeButton{0, 0};
    std::vector<engine::Vector2> targetSizePanel;  // by the number of active entries minus one
    float duration = 2;
    engine::Vector2 startSizeButton{0, 0}, startSizePanel{0, 0};
    engine::Handle<engine::Button> ButtonQuest;
    engine::Handle<engine::RectTransform> Panel;
    engine::Handle<engine::RectTransform> Arrow;
    bool isResizing = false;
    bool defaultOpeningState = false;

    template <class V>
    void Reflect(V& v) {
        v("OnOpen", OnOpen);
        v("OnClose", OnClose);
        v("targetSizeButton", targetSizeButton);
        v("targetSizePanel", targetSizePanel);
        v("duration", duration);
        v("ButtonQuest", ButtonQuest);
        v("Panel", Panel);
        v("Arrow", Arrow);
        v("isResizing", isResizing);
        v("defaultOpeningState", defaultOpeningState);
    }

    static constexpr const char* openKey = "isOpen";
    static constexpr float openArrow = 90, closedArrow = 270;

    // "isOpen": 1 open, any other stored value closed, the default when absent.
    bool isOpen() const;
    void SetIsOpen(bool open);

    void Awake() override;
    void Start() override;
    void OpenCloseMenu();
    void OpenMenu();
    void CloseMenu();
    void ResizePanel();
    int GetActiveMission() const;

private:
    void Resize(bool open, engine::RectTransform* rect, engine::Vector2 target);
    engine::Routine Resizing(bool open, engine::Handle<engine::RectTransform> rect, engine::Vector2 target);
    // The open panel's size for the active entries, or none when no entry is active.
    const engine::Vector2* PanelTarget() const;
};
