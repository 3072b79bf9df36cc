/*
 * Drives three panel components that turn SDK state into log lines and windows shown through
 * HLServicePanels. The first compares reachability with the last seen value each frame, the second
 * compares the store's version with the running one at start, and the debug console flattens the
 * module tree into parallel lists that it re-reads each frame while open. The first two keep their
 * public field and log up to date even where CanShow forbids a window.
 */
#include "hoplark/HLSdkPanels.h"

#include <charconv>
#include <cstdio>
#include <functional>

#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"
#include "engine/servers/input/InputServer.h"
#include "hoplark/HLCore.h"
#include "hoplark/services/HLLocalStore.h"
#include "hoplark/services/HLServicePanels.h"

namespace hoplark {

// No-internet pop-up ---------------------------------------------------------------------------

void HLNoInternetPopup::Awake() { isConnectedToInternet = engine::HttpClient::IsReachable(); }

// Acts only when the state changes, so each loss or return is logged once. Awake supplies the
// first value to compare with.
void HLNoInternetPopup::Update() {
    const bool connected = engine::HttpClient::IsReachable();
    if (connected == isConnectedToInternet) return;
    isConnectedToInternet = connected;
    if (connected) {
        engine::Log::Info("[HL NoInternet] The internet can be reached again.");
        if (notice) engine::Destroy(notice.Get());
        return;
    }
    engine::Log::Warning("[HL NoInternet] The internet cannot be reached.");
    // A notice that is still up is kept, so a second loss does not stack another on top.
    if (!notice && HLServicePanels::CanShow(runtime()))
        notice = HLServicePanels::ShowNotice(runtime(), "HLNoInternetNotice", "HL_NO_INTERNET_TITLE",
                                             "HL_NO_INTERNET_BODY", "", {});
}

// Update pop-up --------------------------------------------------------------------------------

namespace {

// Dotted whole numbers ("1.10.2"); false when the text is anything else.
bool ParseVersion(std::string_view text, std::vector<unsigned long>& parts) {
    // On failure parts may hold the numbers read so far, so callers must use it only after true.
    parts.clear();
    if (text.empty() || text.size() > 64) return false;
    size_t at = 0;
    while (true) {
        const size_t dot = text.find('.', at);
        const std::string_view part = text.substr(at, dot == std::string_view::npos ? text.npos : dot - at);
        unsigned long value = 0;
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        // "1.10.2" yields 1, 10, 2. An empty part ("1..2" or "1."), trailing characters ("1.2b")
        // and a number too large for unsigned long all fail here.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return false;
        parts.push_back(value);
        if (dot == std::string_view::npos) return true;
        at = dot + 1;
    }
}

}  // namespace

// Parts compare as numbers, not text: "1.10" is newer than "1.9" because 10 > 9. "1.2" against
// "1.2.0" is equal, hence not newer.
bool HLUpdatePopup::IsNewer(std::string_view offered, std::string_view running) {
    std::vector<unsigned long> a, b;
    if (!ParseVersion(offered, a) || !ParseVersion(running, b)) return false;
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const unsigned long x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return false;
}

std::string HLUpdatePopup::RunningVersion() { return HOPLARK_GAME_VERSION; }

void HLUpdatePopup::Start() {
    const std::string reported = HLLocalStore::ReportedVersion();
    if (reported.empty()) return;
    const std::string running = RunningVersion();
    std::vector<unsigned long> parts;
    // IsNewer would also reject an unreadable version, but silently; parsing here first is what
    // gets the warning logged.
    if (!ParseVersion(reported, parts)) {
        engine::Log::Warning("[HL Update] The store reports a version that is not dotted numbers; no update is offered.");
        return;
    }
    if (!IsNewer(reported, running)) return;
    // Set before the window check, so the offer can be read even when no notice can be shown.
    offeredVersion = reported;
    engine::Log::Info("[HL Update] Version " + reported + " is available (this is " + running + ").");
    if (HLServicePanels::CanShow(runtime()))
        HLServicePanels::ShowNotice(runtime(), "HLUpdateNotice", "HL_UPDATE_TITLE", "HL_UPDATE_BODY", reported, {});
}

// Debug console --------------------------------------------------------------------------------

std::string HLDebugConsole::Describe(const HLModule& module, int depth) {
    // Indexed by the numeric value of the status, so these texts must keep the order of the enum
    // and grow with it.
    static constexpr const char* kStatus[] = {"NOT_INITIALIZED", "IN_PROGRESS", "COMPLETED"};
    const auto* base = dynamic_cast<const HLModuleBase*>(&module);
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += base ? base->EventName() : module.ModuleInfo().Name;
    line += ": ";
    line += kStatus[static_cast<int>(module.InitializationStatus())];
    if (module.InitializationStatus() == InitializationStatus::COMPLETED) {
        // COMPLETED only says that initialization has ended; IsInitialized tells whether it
        // worked, so a failed module reads "COMPLETED, failed".
        line += module.IsInitialized() ? ", initialized" : ", failed";
        if (base) {
            char seconds[32];
            std::snprintf(seconds, sizeof seconds, ", %.2f s", static_cast<double>(base->TotalInitTime()));
            line += seconds;
        }
    }
    return line;
}

// HasInstance is asked first because Instance would create a core just to list it. The walk fills
// modules and depths together, parent before children, so index i means the same row in both and
// later in elements.
void HLDebugConsole::Open() {
    if (IsOpen() || !HLCore::HasInstance()) return;
    modules.clear();
    depths.clear();
    const std::function<void(HLModule&, int)> walk = [&](HLModule& m, int depth) {
        modules.emplace_back(&m);
        depths.push_back(depth);
        for (HLModule* child : m.SubModules()) walk(*child, depth + 1);
    };
    walk(*HLCore::Instance(), 0);
    std::vector<engine::Text*> rows;
    // The callback holds a handle instead of this, so it does nothing if the console is gone by
    // the time it runs.
    engine::Handle<HLDebugConsole> self(this);
    panel = HLServicePanels::ShowList(runtime(), "HLDebugConsole", "SDK modules", static_cast<int>(modules.size()), rows,
                                      [self] {
                                          if (self) self->elements.clear();
                                      });
    elements.clear();
    // Each row takes the module of the same index, so ShowList must not return more rows than the
    // count it was given.
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto* base = dynamic_cast<const HLModuleBase*>(modules[i].Get());
        elements.push_back({base ? base->EventName() : modules[i]->ModuleInfo().Name, engine::Handle<engine::Text>(rows[i])});
    }
    Refresh();
}

// Resetting the handle makes IsOpen false at once. The modules and depths left behind are not read
// while elements is empty, and Open rebuilds them.
void HLDebugConsole::Close() {
    if (panel) engine::Destroy(panel.Get());
    panel = {};
    elements.clear();
}

// Skips rows and modules that no longer exist, and sets the text only when it differs, so an
// unchanged module costs no text update.
void HLDebugConsole::Refresh() {
    for (size_t i = 0; i < elements.size() && i < modules.size(); ++i) {
        engine::Text* row = elements[i].debugPanel.Get();
        if (!row || !modules[i]) continue;
        std::string line = Describe(*modules[i], depths[i]);
        if (line != row->text()) row->SetText(std::move(line));
    }
}

// CanShow gates only the key; an open console is refreshed regardless, including in the frame that
// opened it.
void HLDebugConsole::Update() {
    const engine::InputServer* input = engine::InputServer::Current();
    if (input && input->WasKeyPressed(SDL_SCANCODE_F12) && HLServicePanels::CanShow(runtime())) {
        if (IsOpen())
            Close();
        else
            Open();
    }
    if (IsOpen()) Refresh();
}

}  // namespace hoplark
