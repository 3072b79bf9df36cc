#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Graphic.h"

// The SDK's own panels that the root instantiates from its templates: the no-internet pop-up, the
// update pop-up and the debug console.
namespace hoplark {

class HLModule;

// Watches the connection as the web client last saw it. Its flag is what
// HoplarkSDK::IsConnectedToInternet reads; in a window it shows a notice while the connection is lost.
class HLNoInternetPopup : public engine::MonoBehaviour {
public:
    bool isConnectedToInternet = true;

    void Awake() override;
    void Update() override;

private:
    engine::Handle<engine::GameObject> notice;
};

// Tells the player, once per start, that the store offers a newer version of the game.
class HLUpdatePopup : public engine::MonoBehaviour {
public:
    std::string offeredVersion;  // the newer version the store reports; empty when there is none

    void Start() override;
    // Dotted whole numbers compared part by part (a missing part is 0); false when either is unreadable.
    static bool IsNewer(std::string_view offered, std::string_view running);
    static std::string RunningVersion();
};

// One row of the debug console.
struct DebugElement {
    std::string moduleName;
    engine::Handle<engine::Text> debugPanel;
};

// The module tree and where each module stands, for developers: F12 opens and closes it in a window.
class HLDebugConsole : public engine::MonoBehaviour {
public:
    void Update() override;
    void Open();
    void Close();
    bool IsOpen() const { return static_cast<bool>(panel); }
    const std::vector<DebugElement>& Elements() const { return elements; }

    // "  GDPR: COMPLETED, initialized, 0.02 s", indented by depth.
    static std::string Describe(const HLModule& module, int depth);

private:
    void Refresh();
    engine::Handle<engine::GameObject> panel;
    std::vector<DebugElement> elements;
    std::vector<engine::Handle<HLModule>> modules;  // the tree depth first, row by row
    std::vector<int> depths;
};

}  // namespace hoplark
