/*
 * Builds the SDK's object tree in code: a root, the managers below it and the providers below
 * their managers. Node creates each object in build mode, and Instantiate ends the build only when
 * the tree is complete, so a component's creation callbacks can already find its relatives.
 * RegisterComponents is separate and makes the panel components available to content by name.
 */
#include "hoplark/HLSdkPrefab.h"

#include "engine/content/Registry.h"
#include "hoplark/HLAnalytics.h"
#include "hoplark/HLAttributionPurchaseTracker.h"
#include "hoplark/HLCore.h"
#include "hoplark/HLMMP.h"
#include "hoplark/HLMediation.h"
#include "hoplark/HLRemoteConfig.h"
#include "hoplark/HLSdkPanels.h"
#include "hoplark/HLStoreIAP.h"
#include "hoplark/HLUserConsent.h"
#include "hoplark/services/HLLocalAnalytics.h"
#include "hoplark/services/HLLocalMMP.h"
#include "hoplark/services/HLLocalMediation.h"

namespace hoplark {
namespace {

// Returns the new object so that calls can nest: the inner call creates the manager, which then
// becomes the outer call's parent. T needs a static ClassName.
template <class T>
engine::GameObject* Node(engine::Runtime& rt, const char* name, engine::GameObject* parent) {
    engine::GameObject* go = rt.CreateGameObjectForBuild(name, parent ? parent->transform() : nullptr);
    go->AddComponent<T>()->SetTypeName(T::ClassName);
    return go;
}

}  // namespace

void HLSdkPrefab::RegisterComponents() {
    engine::ComponentRegistry& r = engine::ComponentRegistry::Instance();
    // Content refers to these strings, so renaming one breaks the templates that use it.
    r.Register<HLNoInternetPopup>("HLNoInternetPopup");
    r.Register<HLUpdatePopup>("HLUpdatePopup");
    r.Register<HLDebugConsole>("HLDebugConsole");
}

HLCore* HLSdkPrefab::Instantiate(engine::Runtime& rt, const Templates& templates) {
    engine::GameObject* root = Node<HLCore>(rt, "HoplarkSDK", nullptr);
    HLCore* core = root->GetComponent<HLCore>();
    // The template ids are set before EndBuild so that they are in place when creation callbacks
    // run.
    core->DebugConsoleBuilder = templates.DebugConsoleBuilder;
    core->NoInternetPopup = templates.NoInternetPopup;
    core->UpdateVersionPopup = templates.UpdateVersionPopup;
    Node<HLWQRemoteConfig>(rt, "WQRemoteConfig", Node<HLRemoteConfigManager>(rt, "RemoteConfig", root));
    Node<HLLocalMediation>(rt, "LocalMediation", Node<HLMediationManager>(rt, "Mediation", root));
    engine::GameObject* consent = Node<HLUserConsentManager>(rt, "UserConsent", root);
    Node<HLCustomGDPR>(rt, "CustomGDPR", Node<HLGDPRManager>(rt, "GDPR", consent));
    Node<HLPlatformATTPrePopup>(rt, "PlatformATTPrePopup", Node<HLATTPrePopupManager>(rt, "ATTPrePopup", consent));
    Node<HLPlatformATT>(rt, "PlatformATT", Node<HLATTManager>(rt, "ATT", consent));
    engine::GameObject* iap = Node<HLIAPManager>(rt, "IAP", root);
    // HLLocalStore gets no object of its own; it sits beside HLStoreIAP on the same one.
    Node<HLStoreIAP>(rt, "StoreIAP", iap)->AddComponent<HLLocalStore>();
    Node<HLAttributionPurchaseTracker>(rt, "AttributionIAPTracker", iap);
    Node<HLStoreServices>(rt, "StoreServices", root);
    Node<HLLocalAnalytics>(rt, "LocalAnalytics", Node<HLAnalyticsManager>(rt, "Analytics", root));
    Node<HLLocalMMP>(rt, "LocalMMP", Node<HLMMPManager>(rt, "MMP", root));
    rt.DontDestroyOnLoad(root);
    // Has to stay last: objects added after this would miss the top-down start of the tree.
    root->EndBuild();
    return core;
}

}  // namespace hoplark
