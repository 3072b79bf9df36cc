/*
 * Ties component names to their C++ types, so that content can refer to a component by name. One
 * call covers the engine's UI and media components, the SDK prefab's own set and the game
 * services.
 */
#include "game/state/services/RegisterServices.h"

#include "engine/content/Registry.h"
#include "engine/scene/media/RegisterMedia.h"
#include "engine/ui/RegisterUi.h"
#include "game/state/services/AudioManager.h"
#include "game/state/services/CoinsRewardInternet.h"
#include "game/state/services/HapticManager.h"
#include "game/state/services/InterfaceHelpers.h"
#include "game/state/services/LocalizationManager.h"
#include "game/state/services/SettingsToggles.h"
#include "game/state/services/TMPFontReplacer.h"
#include "game/state/services/TimeManager.h"
#include "game/state/services/TolvaneAnalytics.h"
#include "hoplark/HLSdkPrefab.h"
#include "game/state/services/TranslationManager.h"

void RegisterServiceComponents() {
    // Our scenes and prefabs are built from widgets and audio sources; registering them again is harmless.
    engine::RegisterUiComponents();
    engine::RegisterMediaComponents();
    // Taken by reference, so the registrations below land in the shared registry and not in a
    // copy.
    auto& r = engine::ComponentRegistry::Instance();
    hoplark::HLSdkPrefab::RegisterComponents();
    // The string is the name content uses and is written apart from the type. Renaming a class
    // does not change it, and changing the string cuts off content saved under the old name. A new
    // service component needs its own line here.
    r.Register<SdkBootstrap>("SdkBootstrap");
    r.Register<TolvaneAnalytics>("TolvaneAnalytics");
    r.Register<AnalyticsDemo>("AnalyticsDemo");
    r.Register<CrashlyticsInit>("CrashlyticsInit");
    r.Register<CoinsRewardInternet>("CoinsRewardInternet");
    r.Register<TimeManager>("TimeManager");
    r.Register<LocalizationManager>("LocalizationManager");
    r.Register<TranslationObject>("TranslationObject");
    r.Register<TranslationManager>("TranslationManager");
    r.Register<TMPFontReplacer>("TMPFontReplacer");
    r.Register<AudioManager>("AudioManager");
    r.Register<TogVol>("TogVol");
    r.Register<HapticManager>("HapticManager");
    r.Register<TogVib>("TogVib");
    r.Register<TogSettings>("TogSettings");
    r.Register<NotificationManager>("NotificationManager");
    r.Register<ItemsManager>("ItemsManager");
    r.Register<KeyBoardManager>("KeyBoardManager");
    r.Register<ObjectDesactivation>("ObjectDesactivation");
}
