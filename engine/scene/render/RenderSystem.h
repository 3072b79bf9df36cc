#pragma once
#include <functional>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SlotList.h"

namespace engine {

class Camera;
class MeshRenderer;
class Light;
class LineRenderer;
class ParticleSystem;
class PostProcessVolume;

// The runtime's rendering server on the scene side: knows every enabled camera, renderer, light and
// volume, simulates particles each frame (headless too), and hands the frame to whoever draws it.
// It holds no GL state; the window renderer plugs in through SetRenderHook.
class RenderSystem final : public System {
public:
    static RenderSystem& Ensure(Runtime& runtime);
    static RenderSystem* Current();

    void OnUpdate(float dt) override;
    void OnRender() override;

    // Called in the frame's render step (window mode); none headless.
    void SetRenderHook(std::function<void(RenderSystem&)> hook) { renderHook = std::move(hook); }

    // The output size cameras project to (the window's drawable size; 1280 x 720 headless).
    void SetScreenSize(int width, int height);
    int ScreenWidth() const { return screenWidth; }
    int ScreenHeight() const { return screenHeight; }

    // The camera tagged "MainCamera" (first enabled one), else the first enabled window camera.
    Camera* MainCamera() const;

    // Members keep their index (renderSlot), so enabling and disabling cost O(1); removal swaps the
    // last member into the hole.
    template <class T>
    static void Add(std::vector<Handle<T>>& list, T& item) {
        if (item.renderSlot.InList()) return;
        item.renderSlot.index = list.size();
        list.push_back(Handle<T>(&item));
    }
    template <class T>
    static void Remove(std::vector<Handle<T>>& list, T& item) {
        const size_t i = item.renderSlot.index;
        item.renderSlot.index = ListSlot::kNone;
        if (i >= list.size() || list[i].Get() != &item) return;
        list[i] = std::move(list.back());
        list.pop_back();
        if (i < list.size())
            if (T* moved = list[i].Get()) moved->renderSlot.index = i;
    }

    std::vector<Handle<Camera>> cameras;
    std::vector<Handle<MeshRenderer>> meshRenderers;
    std::vector<Handle<Light>> lights;
    std::vector<Handle<LineRenderer>> lineRenderers;
    std::vector<Handle<ParticleSystem>> particleSystems;
    std::vector<Handle<PostProcessVolume>> volumes;

private:
    std::function<void(RenderSystem&)> renderHook;
    std::vector<Handle<ParticleSystem>> finished;  // reused each frame
    int screenWidth = 1280;
    int screenHeight = 720;
};

}  // namespace engine
