/*
 * Runs two colour pickers on top of GameData, one that sells colours and one that gives any of
 * them away. Both bind every button to SelectColor with its position in the list, then refresh the
 * marks and paint the robot's material. The selling picker keeps a locked pick only in its own
 * selectedColorIndex; the choice reaches GameData once the colour is unlocked, through SelectColor
 * or UnlockSelectedColor.
 */
#include "game/play/ColorEditor.h"

#include <string>

#include "game/state/ResourcesManager.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/TolvaneAnalytics.h"

namespace {

void PaintWith(engine::Material* material, const GameData& data, int i) {
    if (material) material->color = data.GetColor(i);
}

// A list shorter than the palette, or an empty slot in it, is passed over.
void ShowAt(const std::vector<engine::Handle<engine::GameObject>>& marks, size_t i, bool show) {
    if (i < marks.size() && marks[i]) marks[i]->SetActive(show);
}

// The clip comes as a pointer to member, so it is read only once an AudioManager is known to
// exist.
void PlayAudio(engine::Handle<engine::AudioClip> AudioManager::*clip) {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayClip(audio->*clip);
}

template <class Editor>
void BindButtons(Editor& editor) {
    for (size_t i = 0; i < editor.colorButtons.size(); ++i) {
        engine::Button* button = editor.colorButtons[i].Get();
        if (!button) continue;
        // Old listeners go first, so binding again does not make one click select twice.
        button->onClick.RemoveAllListeners();
        const int index = static_cast<int>(i);
        // The index is captured by value because the loop's variables are gone by the time a click
        // arrives.
        button->onClick.AddListener(editor, [&editor, index] { editor.SelectColor(index); });
    }
}

}  // namespace

// --- ColorEditor ---

void ColorEditor::Start() {
    if (!gameData) return;
    selectedColorIndex = gameData->selectedColorIndex;
    // The stored colour is always owned, also when the intro picked a locked one.
    gameData->UnlockColor(selectedColorIndex);
    Paint(selectedColorIndex);
    BindButtons(*this);
    if (unlockButton) {
        unlockButton->onClick.RemoveAllListeners();
        unlockButton->onClick.AddListener(*this, [this] { UnlockSelectedColor(); });
    }
    RefreshMarks();
}

void ColorEditor::OnStartUpdate() {
    if (!gameData) return;
    selectedColorIndex = gameData->selectedColorIndex;
    Paint(selectedColorIndex);
}

void ColorEditor::Paint(int i) {
    if (gameData) PaintWith(robotMaterial.Get(), *gameData, i);
}

void ColorEditor::ShowUnlockPanel(bool show) {
    if (unlockPanel) unlockPanel->SetActive(show);
}

void ColorEditor::RefreshMarks() {
    if (!gameData) return;
    const size_t count = gameData->colors.size();
    for (size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        ShowAt(selectSprites, i, index == selectedColorIndex);
        ShowAt(lockSprites, i, !gameData->IsColorUnlocked(index));
    }
    // A locked pick is marked but not painted, so the body keeps its last colour.
    if (gameData->IsColorUnlocked(selectedColorIndex)) Paint(selectedColorIndex);
}

void ColorEditor::SelectColor(int i) {
    if (!gameData) return;
    PlayAudio(&AudioManager::weaponEquiped);
    // This has to be set before RefreshMarks, which reads it for both the marks and the paint.
    selectedColorIndex = i;
    HapticManager::Haptic(HapticTypes::MediumImpact);
    RefreshMarks();
    if (!gameData->IsColorUnlocked(i)) {
        const int price = gameData->GetColorPrice(i);
        ShowUnlockPanel(true);
        if (priceText) priceText->SetText(std::to_string(price));
        // The live balance, not the amount loaded at start.
        const ResourcesManager* wallet = ResourcesManager::Instance();
        // A balance equal to the price is enough; without a wallet or its data the button stays
        // disabled.
        if (unlockButton)
            unlockButton->interactable =
                wallet && wallet->data && wallet->data->AvailableAmount(ResourceType::money) >= static_cast<float>(price);
        // GameData still holds the previous choice here, and OnStartUpdate goes back to it if the
        // locked colour is not bought.
        return;
    }
    ShowUnlockPanel(false);
    Paint(i);
    gameData->selectedColorIndex = i;
}

void ColorEditor::UnlockSelectedColor() {
    // A second click after a purchase finds the colour unlocked and costs nothing.
    if (!gameData || gameData->IsColorUnlocked(selectedColorIndex)) return;
    ResourcesManager* wallet = ResourcesManager::Instance();
    if (!wallet) return;
    const int price = gameData->GetColorPrice(selectedColorIndex);
    // All or nothing: a short balance takes nothing and unlocks nothing.
    if (!wallet->SpendRessources({{ResourceType::money, price}})) return;
    gameData->UnlockColor(selectedColorIndex);
    PlayAudio(&AudioManager::buySound);
    HapticManager::Haptic(HapticTypes::Success);
    Paint(selectedColorIndex);
    ShowUnlockPanel(false);
    RefreshMarks();
    // The bought colour becomes the stored choice without another SelectColor call.
    gameData->selectedColorIndex = selectedColorIndex;
    TolvaneAnalytics::CustomEvent("Unlock Color " + std::to_string(selectedColorIndex), 0.0f);
}

// --- ColorEditorIntro ---

void ColorEditorIntro::Start() {
    if (!gameData) return;
    selectedColorIndex = gameData->selectedColorIndex;
    RefreshMarks();
    BindButtons(*this);
}

void ColorEditorIntro::Paint(int i) {
    if (gameData) PaintWith(robotMaterial.Get(), *gameData, i);
}

void ColorEditorIntro::RefreshMarks() {
    if (!gameData) return;
    for (size_t i = 0; i < gameData->colors.size(); ++i)
        ShowAt(selectSprites, i, static_cast<int>(i) == selectedColorIndex);
    if (gameData->IsColorUnlocked(selectedColorIndex)) Paint(selectedColorIndex);
}

void ColorEditorIntro::SelectColor(int i) {
    if (!gameData) return;
    selectedColorIndex = i;
    HapticManager::Haptic(HapticTypes::MediumImpact);
    RefreshMarks();
    // RefreshMarks paints unlocked colours only, so this call is what puts a locked one on the
    // robot.
    Paint(i);
    gameData->selectedColorIndex = i;
}
