#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "library/core/SceneBindings.h"

namespace TolvaneLibrary::Helpers {

// Fits its "SafeArea" child to the screen's safe area and reports orientation and resolution changes.
// The first live helper watches the screen for all of them.
class CanvasHelper : public engine::MonoBehaviour {
public:
    engine::Handle<engine::Component> canvas;
    engine::Handle<engine::Component> rectTransform;
    engine::Handle<engine::Component> safeAreaTransform;

    static inline std::vector<engine::Handle<CanvasHelper>> helpers;
    static inline engine::Event<> onOrientationChange;
    static inline engine::Event<> onResolutionChange;
    static inline bool isLandscape = false;
    static inline Core::ScreenOrientation lastOrientation = Core::ScreenOrientation::Unknown;
    static inline engine::Vector2 lastResolution{0};
    static inline engine::Vector2 lastSafeArea{0};
    static inline bool screenChangeVarsInitialized = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ApplySafeArea();

    static engine::Vector2 GetCanvasSize();
    static engine::Vector2 GetSafeAreaSize();

private:
    static CanvasHelper* First();
    static void OrientationChanged(const Core::ScreenState& screen);
    static void SafeAreaChanged(const Core::ScreenState& screen);
    static void ResolutionChanged(const Core::ScreenState& screen);
};

}  // namespace TolvaneLibrary::Helpers
