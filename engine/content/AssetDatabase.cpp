/*
 * Fills the id-to-asset map from JSON documents and answers lookups against it. Load gathers
 * parsed files and LoadDocument a single one; both end in AddDocuments, which first creates the
 * assets and then reads their fields with the database itself as the reference resolver. A state
 * asset gets a second object holding its design values, which ResetToDefault copies back. Problems
 * are appended to a shared error list, and a bad entry is skipped while its neighbours still load.
 */
#include "engine/content/AssetDatabase.h"

#include "engine/content/JsonFiles.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {
namespace {
// Not owned: SetMain stores the pointer as given, so the database must outlive its use through
// Main().
AssetDatabase* mainDb = nullptr;

}  // namespace

AssetDatabase* AssetDatabase::Main() { return mainDb; }
void AssetDatabase::SetMain(AssetDatabase* db) { mainDb = db; }

bool AssetDatabase::Load(const std::filesystem::path& contentRoot) {
    bool ok = true;
    std::vector<std::pair<Json, std::string>> docs;
    for (const auto& file : JsonFilesUnder(contentRoot / "assets")) {
        Json doc;
        std::string err;
        if (!ReadJsonFile(file, doc, err)) {
            errors.push_back(err);
            ok = false;
            continue;
        }
        docs.emplace_back(std::move(doc), file.string());
    }
    // AddDocuments stands left of the && so that the readable files are still added after another
    // one failed to read.
    ok = AddDocuments(docs) && ok;
    return ok && errors.empty();
}

bool AssetDatabase::LoadDocument(const Json& doc, const std::string& where) {
    return AddDocuments({{doc, where}});
}

bool AssetDatabase::AddDocuments(const std::vector<std::pair<Json, std::string>>& docs) {
    const size_t before = errors.size();
    std::vector<std::string> added;
    // First every asset of every file exists, so references between them resolve whatever the order.
    for (const auto& [doc, where] : docs) {
        if (!doc.is_object() || !doc.contains("assets") || !doc["assets"].is_array()) {
            errors.push_back(where + ": expected an object with an \"assets\" array");
            continue;
        }
        for (size_t i = 0; i < doc["assets"].size(); ++i) {
            const Json& a = doc["assets"][i];
            const std::string at = where + ": assets[" + std::to_string(i) + "]";
            if (!a.is_object() || !a.contains("type") || !a["type"].is_string() || !a.contains("id") ||
                !a["id"].is_string()) {
                errors.push_back(at + ": needs a string \"type\" and \"id\"");
                continue;
            }
            const std::string type = a["type"].get<std::string>();
            const std::string id = a["id"].get<std::string>();
            const AssetRegistry::Entry* entry = AssetRegistry::Instance().Find(type);
            if (!entry || !entry->record.make) {
                errors.push_back(at + ": unknown asset type \"" + type + "\"");
                continue;
            }
            // The first asset with an id keeps it; a later one is reported and dropped.
            if (assets.count(id)) {
                errors.push_back(at + ": duplicate asset id \"" + id + "\"");
                continue;
            }
            Entry e;
            e.type = entry;
            e.where = where + " (" + id + ")";
            e.current = entry->record.make();
            e.current->SetContentId(id);
            const auto state = a.find("state");
            if (state != a.end() && !state->is_boolean()) {
                errors.push_back(at + ": state: expected true or false, got " + std::string(state->type_name()));
                continue;
            }
            if (state != a.end() && state->get<bool>()) {
                // Both objects are read from the same fields below. Having a defaults object is
                // what marks a state asset for IsState and ResetToDefault.
                e.defaults = entry->record.make();
                e.defaults->SetContentId(id);
                e.defaults->isDefaultCopy = true;
            }
            e.fields = a.contains("fields") ? a["fields"] : Json::object();
            assets.emplace(id, std::move(e));
            order.push_back(id);
            added.push_back(id);
        }
    }
    for (const auto& id : added) {
        Entry& e = assets.find(id)->second;
        bool read = true;
        // An ordinary asset has no defaults, hence the null check. The first failed read stops the
        // pair, so one bad field is reported once and validation is skipped; the asset itself
        // stays in the map.
        for (Asset* copy : {e.current.get(), e.defaults.get()}) {
            if (!copy) continue;
            ReadContext ctx(this);
            if (!e.type->record.read(*copy, e.fields, ctx)) {
                errors.push_back(e.where + ": " + ctx.Error());
                read = false;
                break;
            }
        }
        if (read && e.type->validate) {
            ValidationContext v(e.where);
            e.type->validate(*e.current, v);
            for (const auto& err : v.Errors()) errors.push_back(err);
        }
    }
    // Errors from earlier calls lie before this index and are not logged again: with 2 old errors
    // and 3 new ones, indices 2 to 4 are logged and the result is false.
    for (size_t i = before; i < errors.size(); ++i) Log::Error("Content: " + errors[i]);
    return errors.size() == before;
}

bool AssetDatabase::IsState(const std::string& id) const {
    auto it = assets.find(id);
    return it != assets.end() && it->second.defaults;
}

bool AssetDatabase::ResetToDefault(const std::string& id) {
    auto it = assets.find(id);
    if (it == assets.end() || !it->second.defaults) return false;
    // Copies into the existing object instead of replacing it, so pointers handed out by Get and
    // Resolve stay valid.
    it->second.type->record.copy(*it->second.defaults, *it->second.current);
    return true;
}

Object* AssetDatabase::Resolve(std::string_view id, const std::type_info&) {
    auto it = assets.find(id);
    return it == assets.end() ? nullptr : it->second.current.get();
}

}  // namespace engine
