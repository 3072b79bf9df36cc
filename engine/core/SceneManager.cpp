/*
 * Queues scene loads and carries them out from the frame loop. Both load calls check the index,
 * obtain a PendingScene from the source and append an operation. Tick advances the front operation
 * until it is prepared, then replaces the old scene's objects with the new scene's. An operation
 * whose activation is held back also holds up those queued behind it.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace engine {

std::string SceneManager::activeSceneName() const {
    return source && activeIndex >= 0 ? source->SceneName(activeIndex) : std::string();
}

bool SceneManager::LoadScene(int index) {
    if (!source || index < 0 || index >= source->SceneCount()) {
        Log::Error("Scene with build index " + std::to_string(index) + " couldn't be loaded: not in the build list.");
        return false;
    }
    // Like the phone engine, the switch happens at the start of the next frame.
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex = index;
    op->pending = source->Prepare(index);
    if (!op->pending) return false;
    // Runs the whole preparation inside this call, so Tick finds the operation ready to activate.
    while (op->pending->Advance() < 1.0f) {
    }
    op->prepared = true;
    op->progressValue = 0.9f;
    operations.push_back(op);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int index) {
    if (!source || index < 0 || index >= source->SceneCount()) {
        Log::Error("Scene with build index " + std::to_string(index) + " couldn't be loaded: not in the build list.");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex = index;
    op->pending = source->Prepare(index);
    if (!op->pending) return nullptr;
    operations.push_back(op);
    return op;
}

void SceneManager::Tick() {
    // One operation at a time, in request order.
    while (!operations.empty()) {
        auto op = operations.front();
        if (!op->prepared) {
            const float f = std::clamp(op->pending->Advance(), 0.0f, 1.0f);
            // Scales preparation into 0..0.9: an Advance() of 0.5 reports 0.45. Activation waits
            // for a later Tick even when f reaches 1.
            op->progressValue = 0.9f * f;
            if (f >= 1.0f) op->prepared = true;
            return;
        }
        if (!op->allowSceneActivation) return;
        // Leaves the queue before callbacks run; the local `op` keeps the operation alive until
        // `completed` has been raised.
        operations.erase(operations.begin());
        ActivateNow(op->sceneIndex, std::move(op->pending));
        op->progressValue = 1.0f;
        op->done = true;
        op->completed.Invoke();
    }
}

void SceneManager::ActivateNow(int index, std::unique_ptr<PendingScene> scene) {
    rt.DestroySceneObjects();
    rt.routines().Sweep();
    // Set before Activate, so code run while building already reads the new index.
    activeIndex = index;
    scene->Activate(rt);
    rt.NotifySceneActivated();
    sceneLoaded.Invoke(index);
}

}  // namespace engine
