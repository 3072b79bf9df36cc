/*
 * Builds a small interface scene for tests and gives helpers to fill and measure it. GoogleTest
 * constructs a fresh fixture for each test, so widgets never carry over between tests. Widgets
 * hang under the canvas object unless given another parent, and rectangles are read back in canvas
 * space after a layout pass.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTestDriver.h"

namespace engine {
// Readable rectangles in failure messages.
inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace engine

namespace ui_test {

using namespace engine;

// A runtime with the interface system and one 800x600 overlay canvas.
class UiFixture : public ::testing::Test {
protected:
    static constexpr Vector2 kScreen{800, 600};

    UiFixture() : ui(rt.AddSystem(std::make_unique<UiSystem>(rt))), driver(rt, *ui) {
        // Set before the canvas and widgets exist, so no layout asked for through this fixture
        // runs at another size.
        ui->SetScreenSize(kScreen);
        canvasObject = rt.CreateGameObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvas = canvasObject->AddComponent<Canvas>();
    }

    // A widget with a RectTransform under `parent` (the canvas when null).
    GameObject* Widget(const std::string& name, GameObject* parent = nullptr, Vector2 size = {100, 100},
                       Vector2 position = {0, 0}) {
        GameObject* go = rt.CreateGameObject(name, (parent ? parent : canvasObject)->transform());
        RectTransform* r = go->AddComponent<RectTransform>();
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(position);
        return go;
    }

    Image* WithImage(GameObject* go, Color c = {1, 1, 1, 1}) {
        Image* i = go->AddComponent<Image>();
        i->color = c;
        return i;
    }

    Button* MakeButton(const std::string& name, GameObject* parent = nullptr, Vector2 size = {100, 50},
                       Vector2 position = {0, 0}) {
        GameObject* go = Widget(name, parent, size, position);
        // The Image goes on first, so the object already has a graphic when the Button is added.
        WithImage(go);
        return go->AddComponent<Button>();
    }

    // Dereferences the lookup unchecked, so the object must have a RectTransform, as those from
    // Widget do.
    static RectTransform& R(GameObject* go) { return *RectOf(go); }

    // Canvas-space rectangle (y up) of a widget after a layout pass.
    Rect CanvasRect(GameObject* go) {
        // Picks up size, position or parent changes made since the last pass; computed() is read
        // only afterwards.
        ui->RunLayout();
        const RectTransform::Computed& c = R(go).computed();
        return UiMath::Bounds(c.toCanvas, c.rect);
    }

    // Must stay declared above ui and driver: members initialise in declaration order, and both
    // are built from it.
    Runtime rt;
    UiSystem* ui;
    UiTestDriver driver;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace ui_test
