/*
 * Reads the content files one by one and turns what is wrong in them into lines of text.
 * CheckContentFiles owns the list, wraps it in a Problems and hands that to one checker per file,
 * so a broken file adds its entries and the next file is still read. The string tables and the
 * sprite sheet are walked as raw JSON. The settings are loaded into the record types that hold
 * them, and only a record that loads goes on to its range checks. An empty list at the end is the
 * sole sign of success.
 */
#include "app/ContentCheck.h"

#include <cmath>
#include <set>
#include <string_view>

#include "engine/content/JsonFiles.h"
#include "engine/core/GameObject.h"
#include "engine/render/DisplaySettings.h"
#include "engine/scene/physics/PhysicsSettings.h"
#include "engine/serialization/Serialization.h"
#include "game/state/services/ServerTime.h"
#include "hoplark/HLAnalytics.h"
#include "hoplark/HLAttributionPurchaseTracker.h"
#include "hoplark/HLIAP.h"
#include "hoplark/HLMMP.h"
#include "hoplark/HLMainSettings.h"
#include "hoplark/HLMediation.h"
#include "hoplark/HLRemoteConfig.h"
#include "hoplark/HLStoreIAP.h"
#include "hoplark/HLUserConsent.h"
#include "hoplark/LocalisationUtils.h"
#include "hoplark/services/HLLocalAnalytics.h"
#include "hoplark/services/HLLocalMMP.h"
#include "hoplark/services/HLLocalMediation.h"
#include "hoplark/services/HLLocalStore.h"

namespace scrapbot {
namespace {

using engine::Json;
namespace fs = std::filesystem;

// Holds a reference to the caller's list, so that list must outlive it. Copies would add to the
// same list.
class Problems {
public:
    explicit Problems(std::vector<std::string>& out) : out(out) {}
    void Add(const fs::path& file, const std::string& field, const std::string& message) {
        // An empty field drops its part and its colon, which suits a fault of the whole file:
        // "a.json: expected a JSON object" against "a.json: sprites: expected a list of sprites".
        out.push_back(file.string() + ": " + (field.empty() ? "" : field + ": ") + message);
    }
    // The file parsed, or an entry naming why not.
    bool Read(const fs::path& file, Json& doc) {
        std::string error;
        if (engine::ReadJsonFile(file, doc, error)) return true;
        // The reader's own text goes in as it comes, without the file prefix that Add puts in
        // front.
        out.push_back(error);
        return false;
    }

private:
    std::vector<std::string>& out;
};

void CheckStringTable(const fs::path& file, Problems& p) {
    Json doc;
    if (!p.Read(file, doc)) return;
    if (!doc.is_object()) return p.Add(file, "", "expected an object with \"locales\" and \"entries\"");
    const auto locales = doc.find("locales");
    // A bad or empty locale list is noted but does not end the check, so faults in the entries
    // show up in the same run.
    if (locales == doc.end() || !locales->is_array() || locales->empty())
        p.Add(file, "locales", "expected a list of locales");
    else
        for (size_t i = 0; i < locales->size(); ++i) {
            // The tests below run from left to right: object, member present, text, not empty. The
            // order matters, since the const operator[] needs an existing key and get_ref throws
            // on another type.
            const Json& l = (*locales)[i];
            const std::string at = "locales[" + std::to_string(i) + "]";
            for (const char* member : {"code", "name"})
                if (!l.is_object() || !l.contains(member) || !l[member].is_string() || l[member].get_ref<const std::string&>().empty())
                    p.Add(file, at + "." + member, "expected a text");
        }
    // Without an entries object there is nothing left to walk, so this one returns.
    const auto entries = doc.find("entries");
    if (entries == doc.end() || !entries->is_object()) return p.Add(file, "entries", "expected an object of entries");
    for (const auto& [key, texts] : entries->items()) {
        // A bad entry is skipped rather than ending the loop, so the entries after it are still
        // checked.
        if (!texts.is_object()) {
            p.Add(file, "entries." + key, "expected an object of texts by locale code");
            continue;
        }
        for (const auto& [code, text] : texts.items())
            if (!text.is_string()) p.Add(file, "entries." + key + "." + code, "expected a text");
    }
}

// Checks just the channels that are present, so {"r": 1} passes. Both ends of the range are
// allowed, and a misspelt channel is reported instead of being ignored.
void CheckColor(const Json& c, const fs::path& file, const std::string& at, Problems& p) {
    if (!c.is_object()) return p.Add(file, at, "expected {\"r\", \"g\", \"b\", \"a\"}");
    for (const auto& [channel, v] : c.items()) {
        if (channel != "r" && channel != "g" && channel != "b" && channel != "a")
            p.Add(file, at + "." + channel, "not a colour channel");
        else if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1))
            p.Add(file, at + "." + channel, "expected a number from 0 to 1");
    }
}

void CheckSpriteSheet(const fs::path& file, Problems& p) {
    Json doc;
    if (!p.Read(file, doc)) return;
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_array())
        return p.Add(file, "sprites", "expected a list of sprites");
    // Must stay in step with the names in the message further down, which is written out by hand.
    static const std::set<std::string, std::less<>> shapes{"circle", "square", "diamond", "hexagon", "panel"};
    // The ids met so far in this sheet, kept to find one that is used twice.
    std::set<std::string, std::less<>> ids;
    const Json& sprites = doc["sprites"];
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Json& s = sprites[i];
        const std::string at = "sprites[" + std::to_string(i) + "]";
        if (!s.is_object()) {
            p.Add(file, at, "expected an object");
            continue;
        }
        // An id is required, while the members after it are checked only when present. insert
        // gives false for a known id, so with "coin" at 0 and 3 the entry names sprites[3]. A bad
        // id does not stop the sprite's other checks.
        if (!s.contains("id") || !s["id"].is_string() || s["id"].get_ref<const std::string&>().empty())
            p.Add(file, at + ".id", "expected a text");
        else if (!ids.insert(s["id"].get<std::string>()).second)
            p.Add(file, at + ".id", "\"" + s["id"].get<std::string>() + "\" is listed twice");
        if (s.contains("shape") && (!s["shape"].is_string() || !shapes.count(s["shape"].get<std::string>())))
            p.Add(file, at + ".shape", "expected circle, square, diamond, hexagon or panel");
        if (s.contains("glyph") && !s["glyph"].is_string()) p.Add(file, at + ".glyph", "expected a text");
        for (const char* colour : {"color", "glyphColor"})
            if (s.contains(colour)) CheckColor(s[colour], file, at + "." + colour, p);
        // A side may be left out, and 0 is a valid width; a negative number or a text is not.
        if (s.contains("border")) {
            const Json& b = s["border"];
            if (!b.is_object()) {
                p.Add(file, at + ".border", "expected an object");
            } else {
                for (const char* side : {"left", "bottom", "right", "top"})
                    if (b.contains(side) && !(b[side].is_number() && b[side].get<double>() >= 0))
                        p.Add(file, at + ".border." + side, "expected a number of pixels from 0");
            }
        }
    }
}

// Reads a record as its loader does and reports the first error by field.
template <class T>
bool ReadRecord(const fs::path& file, T& record, Problems& p) {
    // A false return has already added its entry, so callers just return: their range checks would
    // otherwise judge a half-filled record.
    Json doc;
    if (!p.Read(file, doc)) return false;
    engine::ReadContext ctx;
    ctx.keepReferences = true;
    if (engine::FromJsonOverwrite(doc, record, ctx)) return true;
    p.Add(file, "", ctx.Error());
    return false;
}

// Accepts a layer by number or by name. One or two digits are a number and must be below 32: "31"
// passes and "32" fails without being tried as a name. "007" has three characters and goes to the
// name lookup. The length limit also keeps stoi from overflowing, and the unsigned char keeps
// isdigit defined for bytes above 127.
bool IsLayer(const std::string& text) {
    if (!text.empty() && text.size() <= 2 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::stoi(text) < 32;
    return engine::LayerMask::NameToLayer(text) >= 0;
}

void CheckPhysicsSettings(const fs::path& file, Problems& p) {
    engine::PhysicsSettings s;
    if (!ReadRecord(file, s, p)) return;
    // Both halves of a pair are tested, so one pair can give two entries, such as
    // ignoredLayerPairs[0].a and ignoredLayerPairs[0].b.
    for (size_t i = 0; i < s.ignoredLayerPairs.size(); ++i)
        for (const auto& [member, layer] : {std::pair{"a", s.ignoredLayerPairs[i].a}, std::pair{"b", s.ignoredLayerPairs[i].b}})
            if (!IsLayer(layer))
                p.Add(file, "ignoredLayerPairs[" + std::to_string(i) + "]." + member, "unknown layer \"" + layer + "\"");
    // Valid JSON can still end up here as infinity: 1e39 fits a double but not a float.
    for (const float v : {s.gravity.x, s.gravity.y, s.gravity.z})
        if (!std::isfinite(v)) p.Add(file, "gravity", "expected finite numbers");
}

void CheckDisplaySettings(const fs::path& file, Problems& p) {
    engine::DisplaySettings s;
    if (!ReadRecord(file, s, p)) return;
    // Tests membership, not a range: 3 and 6 are refused although they lie between accepted
    // values.
    if (!std::set<int>{0, 2, 4, 8, 16}.contains(s.antiAliasing)) p.Add(file, "antiAliasing", "expected 0, 2, 4, 8 or 16 samples");
}

void CheckTimeSettings(const fs::path& file, Problems& p) {
    TimeServiceSettings s;
    if (!ReadRecord(file, s, p)) return;
    // Written as "not above 0" so that NaN fails too, as any comparison with it is false. Infinity
    // is above 0 and needs the second test.
    if (!(s.timeoutSeconds > 0) || !std::isfinite(s.timeoutSeconds))
        p.Add(file, "timeoutSeconds", "expected a number of seconds above 0");
    // The value itself stays out of the message: settings may hold keys.
    if (!s.host.empty() && s.EndpointUrl().empty()) p.Add(file, "host", "not an address the time service accepts");
}

// Checks the settings file of one SDK type. The type supplies both the file name, through
// ClassName, and the fields to read, through Reflect, so no field list is kept here.
template <class T>
void CheckSdkSettings(const fs::path& folder, Problems& p) {
    const fs::path file = folder / (std::string(T::ClassName) + ".json");
    Json ordered;
    if (!p.Read(file, ordered)) return;
    // Writes the document out and parses it again to turn the engine's JSON type into the plain
    // nlohmann one handed to the reader.
    const nlohmann::json doc = nlohmann::json::parse(ordered.dump());
    if (!doc.is_object()) return p.Add(file, "", "expected a JSON object");
    std::vector<std::string> errors;
    T record;
    hoplark::HLJsonReader reader(doc, T::ClassName, errors);
    // The record is filled only to make the reader visit its fields. It is dropped afterwards, and
    // just the errors are kept.
    record.Reflect(reader);
    for (const auto& e : errors) p.Add(file, "", e);
}

// Runs the check once per type in the order of the list, since a fold over the comma goes from
// left to right. The entries therefore come out in that order too.
template <class... T>
void CheckAllSdkSettings(const fs::path& folder, Problems& p) {
    (CheckSdkSettings<T>(folder, p), ...);
}

}  // namespace

std::vector<std::string> CheckContentFiles(const fs::path& content) {
    std::vector<std::string> out;
    Problems p(out);
    const auto tables = engine::JsonFilesUnder(content / "localization");
    // Without this an empty folder would pass, as the loop below would have nothing to check.
    if (tables.empty()) p.Add(content / "localization", "", "no string table");
    for (const auto& f : tables) CheckStringTable(f, p);
    CheckSpriteSheet(content / "ui" / "sprites.json", p);
    CheckPhysicsSettings(content / "settings" / "physics.json", p);
    CheckTimeSettings(content / "settings" / "time_service.json", p);
    CheckDisplaySettings(content / "settings" / "display.json", p);
    using namespace hoplark;
    // A type listed here needs a readable <ClassName>.json in settings/Hoplark. A new settings
    // type is checked only once it is added to this list.
    CheckAllSdkSettings<HLMainSettings, HLAnalyticsSettings, HLLocalAnalyticsSettings, HLMMPSettings, HLLocalMMPSettings,
                        HLAttributionPurchaseTrackerSettings, HLIAPSettings, HLStoreIAPSettings, HLStoreServicesSettings,
                        HLLocalStoreSettings, HLMediationSettings, HLLocalMediationSettings, HLRemoteConfigSettings,
                        HLWQRemoteConfigSettings, HLUserConsentSettings, HLGDPRSettings, HLCustomGDPRSettings,
                        HLATTSettings, HLATTPrePopupSettings, HLPlatformATTSettings, HLPlatformATTPrePopupSettings,
                        HLGeolocationSettings>(content / "settings" / "Hoplark", p);
    return out;
}

}  // namespace scrapbot
