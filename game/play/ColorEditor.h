#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "game/state/GameData.h"

// The paint picker: colours are bought with money and the chosen one paints the robot's body.
class ColorEditor : public engine::MonoBehaviour {
public:
    engine::Handle<GameData> gameData;
    engine::Handle<engine::Material> robotMaterial;
    engine::Handle<engine::Button> unlockButton;
    engine::Handle<engine::GameObject> unlockPanel;
    engine::Handle<engine::Text> priceText;
    std::vector<engine::Handle<engine::Button>> colorButtons;
    std::vector<engine::Handle<engine::GameObject>> selectSprites;
    std::vector<engine::Handle<engine::GameObject>> lockSprites;
    int selectedColorIndex = 0;

    template <class V>
    void Reflect(V& v) {
        v("gameData", gameData);
        v("robotMaterial", robotMaterial);
        v("unlockButton", unlockButton);
        v("unlockPanel", unlockPanel);
        v("priceText", priceText);
        v("colorButtons", colorButtons);
        v("selectSprites", selectSprites);
        v("lockSprites", lockSprites);
        v("selectedColorIndex", selectedColorIndex);
    }

    void Start() override;
    // Takes the stored selection and paints the body with it.
    void OnStartUpdate();
    void SelectColor(int i);
    // Buys the selected colour: the money is taken first, the colour unlocks only when it was.
    void UnlockSelectedColor();

private:
    void RefreshMarks();
    void Paint(int i);
    void ShowUnlockPanel(bool show);
};

// The first-launch picker: no prices; any colour paints the body at once.
class ColorEditorIntro : public engine::MonoBehaviour {
public:
    engine::Handle<GameData> gameData;
    engine::Handle<engine::Material> robotMaterial;
    std::vector<engine::Handle<engine::Button>> colorButtons;
    std::vector<engine::Handle<engine::GameObject>> selectSprites;
    int selectedColorIndex = 0;

    template <class V>
    void Reflect(V& v) {
        v("gameData", gameData);
        v("robotMaterial", robotMaterial);
        v("colorButtons", colorButtons);
        v("selectSprites", selectSprites);
        v("selectedColorIndex", selectedColorIndex);
    }

    void Start() override;
    void SelectColor(int i);

private:
    void RefreshMarks();
    void Paint(int i);
};
