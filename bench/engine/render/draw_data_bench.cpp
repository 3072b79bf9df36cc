// Building the frame's draw data on the CPU (no GPU): gathering 500 mesh renderers, culling and sorting
// them into instance lists, and turning 2,000 interface widgets into ImGui vertices.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/FrameBuilder.h"
#include "engine/render/SceneGather.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/UiFonts.h"
#include "engine/render/UiMeshBuilder.h"
#include "engine/scene/render/Camera.h"
#include "engine/scene/render/Light.h"
#include "engine/scene/render/MeshRenderer.h"
#include "engine/scene/render/RenderSystem.h"

namespace {

using namespace engine;

// The scene and interface that the benchmarks share: a world of meshes and lights with the input
// and packet built from it, and ready-made widget lists for the interface builder. ui is
// constructed from fonts and sprites and declared after them, so it is destroyed before them.
struct Fixture {
    Runtime rt;
    SceneInput input;
    FramePacket packet;
    FrameBuilder builder;
    UiFonts fonts;
    SpriteAtlas sprites;
    std::unique_ptr<UiMeshBuilder> ui;
    std::vector<UiDrawList> lists;

    Fixture() {
        Log::SetQuiet(true);
        Camera* cam = rt.CreateGameObject("cam")->AddComponent<Camera>();
        cam->transform()->SetPosition({0, 20, -30});
        cam->transform()->SetEulerAngles({35, 0, 0});
        rt.CreateGameObject("sun")->AddComponent<Light>();
        const char* meshes[] = {"box", "sphere", "capsule", "cylinder", "plane", "quad"};
        // A grid of 25 columns and 20 rows, 4 units apart, spanning x -50 to 46 and z -20 to 56;
        // mesh 37 lands at x = 12 * 4 - 50 = -2, z = 1 * 4 - 20 = -16. Every tenth mesh has alpha
        // 0.5, which makes 50 translucent ones.
        for (int i = 0; i < 500; ++i) {
            MeshRenderer* r = rt.CreateGameObject("m")->AddComponent<MeshRenderer>();
            r->mesh = meshes[i % 6];
            r->color = {static_cast<float>(i % 7) / 7, 0.5f, 0.5f, i % 10 == 0 ? 0.5f : 1.0f};
            // A field around the camera; about half of it in view.
            r->transform()->SetPosition({static_cast<float>(i % 25) * 4 - 50, 0, static_cast<float>(i / 25) * 4 - 20});
        }
        // Lamps stand at x 0 to 95 in steps of 5. The meshes end at x = 46, so the first ten are
        // above the field and the rest stand beyond its edge.
        for (int i = 0; i < 20; ++i) {
            Light* l = rt.CreateGameObject("lamp")->AddComponent<Light>();
            l->type = LightType::Point;
            l->transform()->SetPosition({static_cast<float>(i) * 5, 2, 0});
        }

        fonts.Load(FontOptions{});
        std::vector<SpriteDef> defs;
        // The image widgets pick their icon with w % 27, so this count must not drop below 27 or
        // some would name a sprite that the atlas lacks.
        for (int i = 0; i < 27; ++i) defs.push_back({"icon" + std::to_string(i), BadgeShape::Circle, {1, 0.5f, 0, 1}, "$", {1, 1, 1, 1}, {}});
        sprites.Build(defs);
        ui = std::make_unique<UiMeshBuilder>(fonts, sprites);
        UiTextures textures;
        // No texture exists behind these ids. Nothing is drawn here, so they only have to be
        // non-zero and different from each other.
        textures.font = reinterpret_cast<ImTextureID>(1);
        textures.sprites = reinterpret_cast<ImTextureID>(2);
        ui->SetTextures(textures);

        // Ten canvases of 200 widgets: panels, icons with fills, labels, a few rotated, clipped scroll areas.
        for (int c = 0; c < 10; ++c) {
            UiDrawList list;
            list.canvasSize = {1080, 1920};
            list.sortingOrder = c;
            for (int w = 0; w < 200; ++w) {
                UiDrawCommand cmd;
                // Ten widgets to a row, 90 units per row: widget 57 sits at x = 700, y = 450. From
                // widget 100 on, y is 900 or more, which is below the clip rectangle unless the
                // transform moves it.
                cmd.rect = {static_cast<float>(w % 10) * 100, static_cast<float>(w / 10) * 90, 90, 80};
                cmd.color = {0.2f, 0.3f, 0.4f, 1};
                // A clip opens before widgets 0, 50, 100 and 150 and closes after 49, 99, 149 and
                // 199, so pushes and pops balance and each list holds 208 commands.
                if (w % 50 == 0) {
                    UiDrawCommand clip;
                    clip.kind = UiDrawKind::PushClip;
                    clip.rect = {0, 0, 1080, 900};
                    list.commands.push_back(clip);
                }
                // The last digit of w picks the kind: of every ten widgets four are rectangles,
                // three images and three texts.
                switch (w % 10) {
                    case 0: case 1: case 2: case 3: cmd.kind = UiDrawKind::Rect; break;
                    case 4: case 5: case 6:
                        cmd.kind = UiDrawKind::Image;
                        cmd.sprite = "icon" + std::to_string(w % 27);
                        cmd.fillMethod = w % 3 == 0 ? UiFillMethod::Radial360 : UiFillMethod::Horizontal;
                        cmd.fillAmount = 0.6f;
                        break;
                    default:
                        cmd.kind = UiDrawKind::Text;
                        cmd.text = "Level " + std::to_string(w) + " / 100";
                        cmd.fontSize = 28;
                        cmd.hAlign = UiHAlign::Center;
                        cmd.vAlign = UiVAlign::Middle;
                        // "Level " is six characters long, so the second run starts at the number:
                        // a yellow word, then white. w % 20 == 7 only hits widgets that are texts.
                        if (w % 20 == 7) cmd.colorRuns = {{0, {1, 1, 0, 1}}, {6, {1, 1, 1, 1}}};
                        break;
                }
                // A turn of about 12.5 degrees with a scale of about 0.92 and a shift of 10. It
                // falls on eight widgets per canvas, whose last digit is 0 or 5, so on rectangles
                // and images but never on text.
                if (w % 25 == 0) cmd.transform = {0.9f, 0.2f, -0.2f, 0.9f, 10, 10};
                list.commands.push_back(cmd);
                if (w % 50 == 49) {
                    UiDrawCommand pop;
                    pop.kind = UiDrawKind::PopClip;
                    list.commands.push_back(pop);
                }
            }
            lists.push_back(std::move(list));
        }
        // The only step this world gets; after it the benchmarks gather the same still scene on
        // every pass.
        rt.Step(0.02f);
    }
};

// Built on the first call, which each benchmark makes before its timed loop, and kept until the
// program ends. Later benchmarks therefore find the packet and builders as earlier ones left them.
Fixture& Shared() {
    static Fixture f;
    return f;
}

void BM_GatherAndBuild500Meshes(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        GatherScene(RenderSystem::Ensure(f.rt), f.input);
        f.builder.Build(f.input, f.packet);
        benchmark::DoNotOptimize(f.packet.views[0].instances.data());
    }
    // The scene does not change between passes, so the last packet's count holds for all of them.
    state.counters["visible"] = static_cast<double>(f.packet.views[0].instances.size());
}
BENCHMARK(BM_GatherAndBuild500Meshes)->Unit(benchmark::kMicrosecond);

void BM_Ui2000Widgets(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        f.ui->Build(f.lists, {1280, 720}, nullptr);
        benchmark::DoNotOptimize(f.ui->DrawData());
    }
    state.counters["vertices"] = f.ui->VertexCount();
}
BENCHMARK(BM_Ui2000Widgets)->Unit(benchmark::kMicrosecond);

// The whole CPU side of one window frame: target under 2 ms.
void BM_FrameDrawData(benchmark::State& state) {
    Fixture& f = Shared();
    for (auto _ : state) {
        GatherScene(RenderSystem::Ensure(f.rt), f.input);
        f.builder.Build(f.input, f.packet);
        // Takes the camera matrix from the packet, so the frame must be built before the
        // interface.
        f.ui->Build(f.lists, {1280, 720}, &f.packet.views[0].viewProjection);
        benchmark::DoNotOptimize(f.ui->DrawData());
    }
}
BENCHMARK(BM_FrameDrawData)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
