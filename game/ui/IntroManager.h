#pragma once
#include "engine/core/GameObject.h"
#include "library/core/MonoSingleton.h"

// The first launch: the player's name, then the robot's paint colour, then a fade into the story.
class IntroManager : public TolvaneLibrary::Core::MonoSingleton<IntroManager> {
public:
    engine::Handle<engine::GameObject> IntroBox, KeyBoard, NameStep, ColorStep, NarrativeBox, Trans, camera;
    int step = 0;

    template <class V>
    void Reflect(V& v) {
        v("IntroBox", IntroBox);
        v("KeyBoard", KeyBoard);
        v("NameStep", NameStep);
        v("ColorStep", ColorStep);
        v("NarrativeBox", NarrativeBox);
        v("Trans", Trans);
        v("camera", camera);
        v("step", step);
    }

    static constexpr const char* introKey = "Intro";
    static constexpr const char* defaultName = "Loby";
    static constexpr int lastTrackedStep = 2;
    static constexpr float fadeIn = 0.4f;
    static constexpr float fadeOut = 0.8f;

    // The Next buttons of the name and colour steps.
    void CheckStep();
    void ActivateKeyBoard(bool active);

protected:
    void Init() override;

private:
    void HandOver();
};
