#pragma once
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"

namespace engine {

// Loads a scene of the build list once started; the plainest boot scene needs nothing else.
class LoadSceneOnStart : public MonoBehaviour {
public:
    int sceneIndex = 1;
    template <class V>
    void Reflect(V& v) {
        v("sceneIndex", sceneIndex);
    }
    void Start() override { runtime().scenes().LoadScene(sceneIndex); }
};

}  // namespace engine
