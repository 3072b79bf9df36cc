#include <gtest/gtest.h>

#include <cmath>

#include "UiFixture.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/RenderSystem.h"
#include "engine/ui/UiInput.h"

namespace ui_test {
namespace {

// An 800x600 view from a camera 10 m behind the origin looking along +z, and a 2 m x 1 m world-space
// canvas at the origin (100 canvas units per metre) with two buttons.
class WorldCanvas : public UiFixture {
protected:
    WorldCanvas() {
        RenderSystem::Ensure(rt).SetScreenSize(800, 600);
        GameObject* camObject = rt.CreateGameObject("Camera");
        camObject->transform()->SetPosition({0, 0, -10});
        camera = camObject->AddComponent<Camera>();
        pad = MakeWorldCanvas("Pad", {0, 0, 0});
        centre = MakeButton("Centre", pad, {40, 40});
        right = MakeButton("Right", pad, {40, 40}, {100, 0});
        for (Button* b : {centre, right}) b->onClick.AddListener([this, b] { clicked.push_back(b->gameObject()->name()); });
        rt.Step(0.02f);
    }

    GameObject* MakeWorldCanvas(const std::string& name, Vector3 at) {
        GameObject* go = rt.CreateGameObject(name);
        go->transform()->SetPosition(at);
        go->AddComponent<RectTransform>()->SetSizeDelta({200, 100});
        Canvas* c = go->AddComponent<Canvas>();
        c->renderMode = CanvasRenderMode::WorldSpace;
        c->worldUnitsPerCanvasUnit = 0.01f;
        return go;
    }

    // Window pixel (y down) of a world point seen by the camera: 60 degree vertical view.
    static Vector2 PixelOf(Vector3 p) {
        const float halfHeight = (p.z + 10) * std::tan(30 * Math::Deg2Rad);
        const float halfWidth = halfHeight * 800.0f / 600.0f;
        return {400 + p.x / halfWidth * 400, 300 - p.y / halfHeight * 300};
    }

    Camera* camera = nullptr;
    GameObject* pad = nullptr;
    Button* centre = nullptr;
    Button* right = nullptr;
    std::vector<std::string> clicked;
};

TEST_F(WorldCanvas, PointerHitsFollowTheCameraRayIntoTheCanvas) {
    EXPECT_EQ(ui->Raycast(PixelOf({0, 0, 0})), centre->gameObject());
    EXPECT_EQ(ui->Raycast(PixelOf({1, 0, 0})), right->gameObject());
    EXPECT_EQ(ui->Raycast(PixelOf({0.5f, 0, 0})), nullptr) << "between the buttons";
    EXPECT_TRUE(driver.Click("Pad/Right"));
    EXPECT_EQ(clicked, std::vector<std::string>{"Right"});

    // Moved and turned, the canvas is hit where it now is.
    pad->transform()->SetPosition({-1, 0.5f, 5});
    EXPECT_EQ(ui->Raycast(PixelOf({-1, 0.5f, 5})), centre->gameObject());
    EXPECT_EQ(ui->Raycast(PixelOf({0, 0.5f, 5})), right->gameObject());
    pad->transform()->SetEulerAngles({0, 90, 0});  // edge-on
    EXPECT_EQ(ui->Raycast(PixelOf({0, 0.5f, 5})), nullptr);
    pad->transform()->SetEulerAngles({0, 0, 0});
    pad->transform()->SetPosition({0, 0, -20});  // behind the camera
    EXPECT_EQ(ui->Raycast({400, 300}), nullptr);
}

TEST_F(WorldCanvas, OverlaysComeFirstThenTheNearestWorldCanvas) {
    GameObject* near = MakeWorldCanvas("Near", {0, 0, -5});
    Button* nearButton = MakeButton("Button", near, {200, 100});
    EXPECT_EQ(ui->Raycast({400, 300}), nearButton->gameObject());
    const std::vector<GameObject*> all = ui->RaycastAll({400, 300});
    EXPECT_EQ(all, (std::vector<GameObject*>{nearButton->gameObject(), centre->gameObject()}));
    Button* overlay = MakeButton("Overlay", nullptr, {100, 100});
    EXPECT_EQ(ui->Raycast({400, 300}), overlay->gameObject());
    // A canvas seen by another camera takes its hits through that one.
    GameObject* side = rt.CreateGameObject("Side");
    side->transform()->SetPosition({100, 0, -10});
    near->GetComponent<Canvas>()->worldCamera = side->AddComponent<Camera>();
    overlay->gameObject()->SetActive(false);
    EXPECT_EQ(ui->Raycast({400, 300}), centre->gameObject());
}

TEST_F(WorldCanvas, WidgetsReportTheirWorldPositionAndScreenPoint) {
    pad->transform()->SetPosition({2, 1, 3});
    const Vector3 p = R(right->gameObject()).WorldPosition();
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    EXPECT_NEAR(p.z, 3, 1e-5f);
    const std::array<Vector3, 4> corners = R(right->gameObject()).GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 2.8f, 1e-5f);  // bottom-left
    EXPECT_NEAR(corners[0].y, 0.8f, 1e-5f);
    EXPECT_NEAR(corners[2].x, 3.2f, 1e-5f);  // top-right
    EXPECT_NEAR(corners[2].y, 1.2f, 1e-5f);
    Vector2 screenUp;
    ASSERT_TRUE(LocalPointToScreenPoint(R(right->gameObject()), {0, 0}, screenUp));
    const Vector2 expected = PixelOf({3, 1, 3});
    EXPECT_NEAR(screenUp.x, expected.x, 1e-2f);
    EXPECT_NEAR(600 - screenUp.y, expected.y, 1e-2f);
    Vector2 local;
    ASSERT_TRUE(ScreenPointToLocalPoint(R(right->gameObject()), screenUp + Vector2(0, 0), local));
    EXPECT_NEAR(local.x, 0, 1e-2f);
    EXPECT_NEAR(local.y, 0, 1e-2f);
    // On an overlay canvas the world position is the screen pixel.
    GameObject* hud = Widget("Hud", nullptr, {10, 10}, {100, 50});
    const Vector3 h = R(hud).WorldPosition();
    EXPECT_EQ(h, Vector3(500, 350, 0));
}

TEST_F(WorldCanvas, BillboardsFaceTheCameraInTheirDrawingAndTheirHits) {
    Canvas* c = pad->GetComponent<Canvas>();
    c->billboard = true;
    pad->transform()->SetEulerAngles({0, 70, 0});  // its own turn is overridden
    camera->transform()->SetPosition({10, 0, 0});
    camera->transform()->SetEulerAngles({0, -90, 0});  // looking along -x at the origin
    const auto& lists = ui->BuildDrawLists();
    const UiDrawList* list = nullptr;
    for (const UiDrawList& l : lists)
        if (l.mode == UiCanvasMode::WorldSpace) list = &l;
    ASSERT_NE(list, nullptr);
    // Canvas x runs along the camera's right, canvas y (down) against its up; the plane faces it.
    const Vector3 across = Vector3(list->worldFromCanvas * glm::vec4(1, 0, 0, 0));
    const Vector3 down = Vector3(list->worldFromCanvas * glm::vec4(0, 1, 0, 0));
    const Vector3 camRight = camera->transform()->right(), camUp = camera->transform()->up();
    EXPECT_NEAR(glm::dot(glm::normalize(across), camRight), 1, 1e-4f);
    EXPECT_NEAR(glm::dot(glm::normalize(down), camUp), -1, 1e-4f);
    EXPECT_EQ(ui->Raycast({400, 300}), centre->gameObject());
    // One metre to the camera's right is the right button.
    const float halfWidth = 10 * std::tan(30 * Math::Deg2Rad) * 800.0f / 600.0f;
    EXPECT_EQ(ui->Raycast({400 + 400 / halfWidth, 300}), right->gameObject());
}

}  // namespace
}  // namespace ui_test
