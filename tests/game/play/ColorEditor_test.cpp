/*
 * Runs the shop and intro colour pickers against a small wallet and checks what a press or an
 * unlock does to the money, the stored colour index, the painted material and the panel widgets.
 * Each test builds a Picker, which owns the runtime and the data, then calls Make to attach an
 * editor wired to that data. Make ends with a frame step, so a test meets an editor that is
 * already running. Because the data belongs to the Picker and not to the editor, a second Make on
 * the same Picker sees what the first editor chose.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/platform/PreferenceStore.h"
#include "engine/scene/render/Material.h"
#include "engine/ui/RectTransform.h"
#include "game/play/ColorEditor.h"
#include "game/state/ResourcesManager.h"

namespace {

const engine::Color kGrey{0.8f, 0.8f, 0.8f, 1}, kRed{0.9f, 0.2f, 0.2f, 1}, kBlue{0.2f, 0.6f, 0.95f, 1};

// A picker of three colours (grey owned, red 500, blue 1500) over a wallet holding `money`.
struct Picker {
    engine::Runtime rt;
    GameData gameData;
    RessourcesData resources;
    engine::Material paint;
    ResourcesManager* wallet = nullptr;
    engine::GameObject* panel = nullptr;
    // Make appends to both lists in button order, so after one call index i is colour i. After a
    // second call the first three entries still belong to the first editor.
    std::vector<engine::GameObject*> selected, locked;
    engine::Button* unlock = nullptr;
    engine::Text* price = nullptr;

    explicit Picker(float money) {
        // A new store for each picker, and another in the destructor, keeps anything saved by one
        // case from being read by the next.
        engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>());
        gameData.colors = {{kGrey, 0, true}, {kRed, 500, false}, {kBlue, 1500, false}};
        resources.money.SetCurrentAmount(money);
        wallet = rt.CreateGameObject("wallet")->AddComponent<ResourcesManager>();
        wallet->data = &resources;
        paint.color = kGrey;
    }
    ~Picker() { engine::PreferenceStore::SetInstance(std::make_unique<engine::PreferenceStore>()); }

    engine::GameObject* Widget(const std::string& name, engine::Transform* parent) {
        engine::GameObject* go = rt.CreateGameObject(name, parent);
        go->AddComponent<engine::RectTransform>();
        return go;
    }

    // Builds a root with three buttons, each holding a selected and a locked marker, and wires
    // them to whichever editor type is asked for. The step comes last so that the editor's first
    // frame already finds its references.
    template <class Editor>
    Editor* Make(bool withPrices) {
        engine::GameObject* root = Widget("picker", nullptr);
        auto* editor = root->AddComponent<Editor>();
        editor->gameData = &gameData;
        editor->robotMaterial = &paint;
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* button = Widget("colour" + std::to_string(i), root->transform());
            editor->colorButtons.emplace_back(button->template AddComponent<engine::Button>());
            selected.push_back(Widget("selected", button->transform()));
            editor->selectSprites.emplace_back(selected.back());
            locked.push_back(Widget("locked", button->transform()));
        }
        // The price wiring is compiled only for an editor type that has lockSprites, which lets
        // one Make serve both pickers; withPrices then decides at run time.
        if constexpr (requires { editor->lockSprites; }) {
            if (withPrices) {
                for (engine::GameObject* l : locked) editor->lockSprites.emplace_back(l);
                panel = Widget("unlockPanel", root->transform());
                // Hidden here, so a visible panel later must be the editor's doing.
                panel->SetActive(false);
                unlock = Widget("unlock", panel->transform())->AddComponent<engine::Button>();
                price = Widget("price", panel->transform())->AddComponent<engine::Text>();
                editor->unlockPanel = panel;
                editor->unlockButton = unlock;
                editor->priceText = price;
            }
        }
        rt.Step(0.02f);
        return editor;
    }
    float Money() const { return resources.money.currentAmount(); }
};

TEST(ColorEditorTest, SelectingALockedColourOffersItAtItsPriceAgainstTheLiveBalance) {
    struct Case {
        float money;
        bool affordable;
    };
    // Red costs 500, so the two balances sit on either side of the limit: 499 is one short, and
    // exactly 500 is enough.
    for (const Case c : {Case{499, false}, Case{500, true}}) {
        Picker p(0);
        ColorEditor* editor = p.Make<ColorEditor>(true);
        // Money earned after the picker started counts.
        p.resources.money.SetCurrentAmount(c.money);
        editor->colorButtons[1]->Press();
        EXPECT_TRUE(p.panel->activeSelf());
        EXPECT_EQ(p.price->text(), "500");
        EXPECT_EQ(p.unlock->interactable, c.affordable) << c.money;
        // A locked colour neither paints nor becomes the stored choice.
        EXPECT_EQ(p.paint.color, kGrey);
        EXPECT_EQ(p.gameData.selectedColorIndex, 0);
        // The marker follows the selection even onto a locked colour, while the stored index stays
        // at 0. Highlight and stored choice are separate states.
        EXPECT_TRUE(p.selected[1]->activeSelf());
        EXPECT_FALSE(p.selected[0]->activeSelf());
        EXPECT_TRUE(p.locked[1]->activeSelf());
    }
}

TEST(ColorEditorTest, AColourUnlocksOnlyWhenItsPriceWasTaken) {
    struct Case {
        const char* name;
        float money;
        int colour;
        bool unlocked;
        float moneyAfter;
    };
    // With prices 0, 500 and 1500: 499 buys nothing, 500 buys red and leaves 0, 1000 falls short
    // of blue, and choosing the owned grey takes no money.
    const Case cases[] = {
        {"short by one", 499, 1, false, 499},
        {"exact price", 500, 1, true, 0},
        {"dearer colour", 1000, 2, false, 1000},
        {"already owned", 1000, 0, true, 1000},
    };
    for (const Case& c : cases) {
        Picker p(c.money);
        // The stale amount loaded at start says plenty; only the live balance decides.
        p.resources.money.amount = 1e6f;
        ColorEditor* editor = p.Make<ColorEditor>(true);
        editor->SelectColor(c.colour);
        editor->UnlockSelectedColor();
        EXPECT_EQ(p.gameData.IsColorUnlocked(c.colour), c.unlocked) << c.name;
        EXPECT_FLOAT_EQ(p.Money(), c.moneyAfter) << c.name;
        EXPECT_EQ(p.gameData.selectedColorIndex, c.unlocked ? c.colour : 0) << c.name;
        EXPECT_EQ(p.paint.color, c.unlocked ? p.gameData.GetColor(c.colour) : kGrey) << c.name;
        // Grey was never locked, so the closing of the panel and the lock marker is checked just
        // for a colour that was really bought.
        if (c.unlocked && c.colour != 0) {
            EXPECT_FALSE(p.panel->activeSelf()) << c.name;
            EXPECT_FALSE(p.locked[static_cast<size_t>(c.colour)]->activeSelf()) << c.name;
        }
    }
}

TEST(ColorEditorTest, TheIntroPickerPaintsAnyColourAndTheShopPickerThenOwnsIt) {
    Picker p(0);
    ColorEditorIntro* intro = p.Make<ColorEditorIntro>(false);
    intro->colorButtons[2]->Press();
    EXPECT_EQ(p.paint.color, kBlue);
    EXPECT_EQ(p.gameData.selectedColorIndex, 2);
    EXPECT_FALSE(p.gameData.IsColorUnlocked(2));
    // The shop picker's start hands over the colour chosen in the intro for free.
    p.Make<ColorEditor>(true);
    // Blue costs 1500 and the wallet holds 0, so ownership here cannot have come from a purchase.
    EXPECT_TRUE(p.gameData.IsColorUnlocked(2));
    EXPECT_FLOAT_EQ(p.Money(), 0);
    EXPECT_EQ(p.paint.color, kBlue);
}

}  // namespace
