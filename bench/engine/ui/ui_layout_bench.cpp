// Frame cost of the interface against its size: layout with the event pass, and the late pass that
// also builds the draw lists.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"

namespace {

using namespace engine;

// About `widgets` widgets: panels with a vertical layout of rows; each row an image button with a
// tagged label and an icon (three widgets per row).
struct Interface {
    Runtime rt;
    UiSystem* ui = nullptr;
    GameObject* canvasObject = nullptr;
    int count = 0;

    explicit Interface(int widgets) {
        Log::SetQuiet(true);
        ui = rt.AddSystem(std::make_unique<UiSystem>(rt));
        ui->SetScreenSize({1080, 1920});
        canvasObject = rt.CreateGameObject("Canvas");
        canvasObject->AddComponent<RectTransform>();
        canvasObject->AddComponent<Canvas>();
        count = 1;
        const int rowsPerPanel = 20;
        int panel = 0;
        while (count < widgets) {
            GameObject* p = Make("Panel" + std::to_string(panel), canvasObject, {500, 1800});
            RectOf(p)->SetAnchoredPosition({static_cast<float>(panel % 2) * 520 - 260, 0});
            p->AddComponent<CanvasGroup>();
            auto* layout = p->AddComponent<VerticalLayoutGroup>();
            layout->SetSpacing(4);
            layout->SetChildControlWidth(true);
            for (int r = 0; r < rowsPerPanel && count < widgets; ++r) {
                GameObject* row = Make("Row" + std::to_string(r), p, {500, 80});
                row->AddComponent<Image>()->sprite = "panel";
                row->AddComponent<Button>();
                GameObject* label = Make("Label", row, {300, 60});
                Text* t = label->AddComponent<Text>();
                t->SetText("Upgrade <color=#FFD700>" + std::to_string(r) + "</color>");
                t->SetRaycastTarget(false);
                GameObject* icon = Make("Icon", row, {60, 60});
                Image* fill = icon->AddComponent<Image>();
                fill->type = ImageType::Filled;
                fill->fillAmount = 0.5f;
            }
            ++panel;
        }
        rt.Step(1.0f / 60);
    }

    GameObject* Make(const std::string& name, GameObject* parent, Vector2 size) {
        GameObject* go = rt.CreateGameObject(name, parent->transform());
        go->AddComponent<RectTransform>()->SetSizeDelta(size);
        ++count;
        return go;
    }
};

void BM_LayoutAndEventPass(benchmark::State& state) {
    Interface ui(static_cast<int>(state.range(0)));
    float x = 100;
    for (auto _ : state) {
        x = x > 1000 ? 100 : x + 7;
        ui.ui->QueuePointer({0, UiPointerPhase::Move, {x, 900}});
        ui.ui->ProcessQueuedInput();  // one layout pass, a hit test, enter and exit events
    }
    state.counters["widgets"] = static_cast<double>(ui.count);
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(ui.ui->layoutCount()), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LayoutAndEventPass)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_ClickThroughEventSystem(benchmark::State& state) {
    Interface ui(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ui.ui->QueuePointer({0, UiPointerPhase::Down, {300, 900}});
        ui.ui->QueuePointer({0, UiPointerPhase::Up, {300, 900}});
        ui.ui->ProcessQueuedInput();
    }
}
BENCHMARK(BM_ClickThroughEventSystem)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_LatePassWithDrawLists(benchmark::State& state) {
    Interface ui(static_cast<int>(state.range(0)));
    ui.ui->SetDrawing(true);
    size_t commands = 0;
    for (auto _ : state) {
        ui.ui->OnLateUpdate();
        commands = ui.ui->DrawLists().front().commands.size();
        benchmark::DoNotOptimize(commands);
    }
    state.counters["commands"] = static_cast<double>(commands);
}
BENCHMARK(BM_LatePassWithDrawLists)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The headless late pass when nothing changed: no widget is laid out or visited but those with a late
// update of their own (the buttons).
void BM_IdleLatePass(benchmark::State& state) {
    Interface ui(static_cast<int>(state.range(0)));
    const uint64_t before = ui.ui->layoutCount();
    for (auto _ : state) ui.ui->OnLateUpdate();
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(ui.ui->layoutCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_IdleLatePass)->Arg(2000)->Unit(benchmark::kMicrosecond);

// The headless late pass after a few changes a frame: a label's text (no layout sizes it), a
// panel's position and a fill (drawing only).
void BM_LatePassWithAFewChanges(benchmark::State& state) {
    Interface ui(static_cast<int>(state.range(0)));
    GameObject* panel = ui.canvasObject->transform()->GetChild(0)->gameObject();
    Text* label = panel->transform()->GetChild(0)->Find("Label")->gameObject()->GetComponent<Text>();
    Image* icon = panel->transform()->GetChild(1)->Find("Icon")->gameObject()->GetComponent<Image>();
    int frame = 0;
    const uint64_t before = ui.ui->layoutCount();
    for (auto _ : state) {
        ++frame;
        label->SetText(frame % 2 ? "Upgrade <color=#FFD700>10</color>" : "Upgrade <color=#FFD700>9</color>");
        RectOf(panel)->SetAnchoredPosition({-260, static_cast<float>(frame % 8)});
        icon->fillAmount = static_cast<float>(frame % 10) / 10;
        ui.ui->OnLateUpdate();
    }
    state.counters["layouts"] = benchmark::Counter(static_cast<double>(ui.ui->layoutCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LatePassWithAFewChanges)->Arg(2000)->Unit(benchmark::kMicrosecond);

// A whole headless frame: queued pointer input, animation, late pass and draw lists.
void BM_FrameWithInterface(benchmark::State& state) {
    Interface ui(static_cast<int>(state.range(0)));
    float x = 100;
    for (auto _ : state) {
        x = x > 1000 ? 100 : x + 7;
        ui.ui->QueuePointer({0, UiPointerPhase::Move, {x, 900}});
        ui.rt.Step(1.0f / 60);
    }
}
BENCHMARK(BM_FrameWithInterface)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Health bars over a crowd: a world-space canvas per enemy (back and fill images) that follows its
// enemy and shows its health each frame; headless, so nothing is drawn.
void BM_WorldHealthBars(benchmark::State& state) {
    Log::SetQuiet(true);
    Runtime rt;
    UiSystem* ui = rt.AddSystem(std::make_unique<UiSystem>(rt));
    std::vector<GameObject*> bars;
    std::vector<Image*> fills;
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* bar = rt.CreateGameObject("Bar");
        bar->AddComponent<RectTransform>()->SetSizeDelta({100, 12});
        bar->AddComponent<Canvas>()->renderMode = CanvasRenderMode::WorldSpace;
        GameObject* back = rt.CreateGameObject("Back", bar->transform());
        back->AddComponent<RectTransform>()->SetAnchorMax({1, 1});
        back->AddComponent<Image>()->color = {0, 0, 0, 0.5f};
        GameObject* fill = rt.CreateGameObject("Fill", bar->transform());
        fill->AddComponent<RectTransform>()->SetAnchorMax({1, 1});
        Image* image = fill->AddComponent<Image>();
        image->type = ImageType::Filled;
        image->fillMethod = ImageFillMethod::Horizontal;
        bars.push_back(bar);
        fills.push_back(image);
    }
    rt.Step(1.0f / 60);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < bars.size(); ++i) {
            bars[i]->transform()->SetPosition({static_cast<float>(i), 2, t});
            fills[i]->fillAmount = 0.5f + 0.5f * std::sin(t + static_cast<float>(i));
        }
        ui->OnLateUpdate();
    }
    state.counters["bars"] = static_cast<double>(bars.size());
}
BENCHMARK(BM_WorldHealthBars)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
