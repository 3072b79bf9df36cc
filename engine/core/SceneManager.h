#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Runtime;

// One scene being prepared in the background; the content layer supplies it.
class PendingScene {
public:
    virtual ~PendingScene() = default;
    // Does one frame's share of the preparation; returns the prepared fraction 0..1.
    virtual float Advance() = 0;
    // Builds the scene's objects into the runtime (the old scene is already gone).
    virtual void Activate(Runtime& runtime) = 0;
};

// The build list: index -> a way to prepare that scene.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    virtual int SceneCount() const = 0;
    virtual std::string SceneName(int index) const = 0;
    virtual std::unique_ptr<PendingScene> Prepare(int index) = 0;
};

// Progress stops at 0.9 while activation is held back; isDone only after activation.
class AsyncOperation {
public:
    float progress() const { return progressValue; }
    bool isDone() const { return done; }
    bool allowSceneActivation = true;
    Event<> completed;

private:
    friend class SceneManager;
    float progressValue = 0;
    bool done = false;
    int sceneIndex = -1;
    std::unique_ptr<PendingScene> pending;
    bool prepared = false;
};

class SceneManager {
public:
    explicit SceneManager(Runtime& runtime) : rt(runtime) {}

    void SetSource(std::shared_ptr<SceneSource> s) { source = std::move(s); }
    SceneSource* Source() const { return source.get(); }

    int activeSceneIndex() const { return activeIndex; }
    std::string activeSceneName() const;

    bool LoadScene(int index);  // immediate
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int index);

    // Called by the runtime at the start of each frame.
    void Tick();

    Event<int> sceneLoaded;

private:
    void ActivateNow(int index, std::unique_ptr<PendingScene> scene);

    Runtime& rt;
    std::shared_ptr<SceneSource> source;
    std::vector<std::shared_ptr<AsyncOperation>> operations;
    int activeIndex = -1;
};

}  // namespace engine
